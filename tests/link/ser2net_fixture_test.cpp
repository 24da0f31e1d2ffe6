// The ser2net fixture itself: the network port's tests lean on it to carry bytes, to go away
// and to come back on the same port, so a fault here would show as the port's.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pty_pair.h"
#include "ser2net_server.h"

namespace {

int ConnectLocal(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TEST(Ser2netFixture, CarriesBytesAndComesBackOnTheSamePortAfterStop)
{
    PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    Ser2netServer server(pty.SlavePath(), false);
    ASSERT_TRUE(server.Start());
    const uint16_t port = server.Port();
    EXPECT_EQ(server.Url(), "tcp://127.0.0.1:" + std::to_string(port));

    for (int round = 0; round < 2; ++round) {
        const int fd = ConnectLocal(server.Port());
        ASSERT_NE(fd, -1) << "round " << round;
        const uint8_t frame[] = {0x01, 0x03, 0xFF, 0x00};
        ASSERT_EQ(write(fd, frame, sizeof frame), 4);
        EXPECT_EQ(pty.ReadFromSlave(4, std::chrono::seconds(2)), Bytes(frame, frame + 4));
        close(fd);
        server.Stop();
        EXPECT_EQ(ConnectLocal(port), -1) << "round " << round;
        ASSERT_TRUE(server.Start());
        EXPECT_EQ(server.Port(), port);
    }
}
