// A sensor that seems to answer at a parity it does not use. On a real line with 8N1 on one
// side and 8E1 on the other, bytes whose parity happens to fit pass and the rest are dropped
// by the input check, so replies arrive torn, the same way at every try. A scripted peer plays
// such a sensor: torn replies at Even, whole ones at None, silence at Odd. Reporting "several
// devices" at Even, or the sensor at Even, would send the technician the wrong way.
#include "pty_pair.h"
#include "sensor_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr uint8_t Address = 37;
constexpr uint8_t NoneCode = 0, EvenCode = 2;

TEST(ParityArtefactTest, TornRepliesAtOneParityLeadToTheParityThatAnswersWhole)
{
    PtyPair pair;
    ASSERT_TRUE(pair.Ok());
    LinePort port;
    ModbusRtuMaster master{port, 1024, 1024};
    std::atomic<bool> done{false};
    std::thread sensor([&] {
        while (!done) {
            const Bytes request = pair.ReadFromSlave(8, 20ms);
            if (request.size() < 8 || request[0] != Address || request[1] != 4)
                continue;
            // Zeroed registers, as many as asked for.
            Bytes reply{Address, 4, static_cast<uint8_t>(2 * request[5])};
            reply.resize(3 + reply[2], 0);
            reply = WithCrc(reply);
            const uint8_t parity = port.ParityCode();
            if (parity == EvenCode)
                reply.erase(reply.begin() + 3);
            if (parity == NoneCode || parity == EvenCode)
                pair.WriteToSlave(reply);
        }
    });

    // The current settings: address 37, 9600 baud, Even.
    SensorSearch search(port, master);
    std::atomic<bool> stop{false};
    std::vector<FoundDevice> found;
    const SearchEnd end = search.Run({pair.SlavePath(), {Address, 3, 1}, 20, false}, stop, {},
                                     [&](const FoundDevice& device) { found.push_back(device); });
    done = true;
    sensor.join();

    EXPECT_EQ(SearchEnd::Found, end);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("Address 37, 9600 baud, None parity, profile 1: 0.000 0.000 0.000", found[0].text);
    EXPECT_FALSE(found[0].several);
}

}  // namespace
