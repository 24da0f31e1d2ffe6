// The words for the causes a virtual sensor on a pseudo-terminal cannot produce: the driver's
// error counters, a foreign reply, short replies, exception codes beyond 2, replies of every
// wrong length, a Windows driver that stops answering.
#include "line_words.h"

#include <gtest/gtest.h>

// Each case pairs one diagnosis with the exact text expected, so any change of wording, order or
// spacing fails here; the empty string stands for nothing to say.
TEST(LineWords, NameTheCauseAndTheRemedy)
{
    // Address 247 at 19200 baud with Odd parity, the settings the silence messages quote back word
    // for word.
    const LineSettingsText at247{247, 19200, "Odd"};
    const struct {
        const char* what;
        // Filled by position. The cases show the meaning of each slot: the third holds the
        // exception code (6 gives "server device busy"), the fourth the address that answered
        // instead, the fifth and sixth the parity and framing counts, the seventh the reply's byte
        // count and the eighth the registers asked for. The last two flags note an adapter that
        // hides its end of sending and one that echoes.
        LineDiagnosis seen;
        // An empty string means the text must be empty, as for a good exchange even with either
        // adapter flag set.
        const char* words;
    } cases[] = {
        {"a good exchange", {}, ""},
        {"silence, with the settings it ran at", {LineFault::Silence},
         "No reply from address 247 at 19200 baud, Odd parity."},
        {"the driver's errors outrank torn bytes",
         {LineFault::Noise, 12, 0, 0, 0, 3, 1},
         "The port reports 3 parity and 1 framing errors: the baud rate or parity is wrong, or "
         "the line is noisy."},
        {"but not a whole exception reply", {LineFault::Exception, 0, 2, 6, 0, 3, 0},
         "The sensor answers with exception 6 (server device busy)."},
        {"an exception whose code had not arrived", {LineFault::Exception, 0, 2},
         "The sensor answers with an exception: it does not use either known register map."},
        {"another address", {LineFault::OtherSlave, 9, 0, 0, 10},
         "Address 10 answers instead of 247: check the address."},
        {"a reply cut short", {LineFault::ShortReply, 0, 4},
         "Replies stop short: check wiring and termination."},
        {"a reply that fits no request", {LineFault::Malformed, 0, 2},
         "Bytes arrive but form no reply: the baud rate or parity may be wrong."},
        {"a reply one register short", {LineFault::WrongLength, 0, 7, 0, 0, 0, 0, 2, 2},
         "The sensor sends a reply of 1 register to a request for 2: it does not use either "
         "known register map."},
        {"a reply of more registers", {LineFault::WrongLength, 0, 13, 0, 0, 0, 0, 8, 2},
         "The sensor sends a reply of 4 registers to a request for 2: it does not use either "
         "known register map."},
        {"an odd byte count", {LineFault::WrongLength, 0, 8, 0, 0, 0, 0, 3, 4},
         "The sensor sends a reply of 3 bytes to a request for 4 registers: it does not use "
         "either known register map."},
        {"a device gone", {LineFault::LineFailed},
         "The port failed during the exchange: check the cable and the adapter."},
        {"a driver that never finished a transfer, whatever arrived", {LineFault::DriverSilent, 3},
         "The port's driver did not answer: unplug the adapter and plug it in again."},
        {"silence on an adapter that hides its end of sending",
         {LineFault::Silence, 0, 0, 0, 0, 0, 0, 0, 0, true},
         "No reply from address 247 at 19200 baud, Odd parity. The adapter does not report "
         "when it has sent."},
        {"a good exchange on that adapter says nothing", {LineFault::None, 0, 0, 0, 0, 0, 0, 0, 0, true},
         ""},
        {"silence after the request came back as its echo",
         {LineFault::Silence, 0, 0, 0, 0, 0, 0, 0, 0, false, true},
         "No reply from address 247 at 19200 baud, Odd parity. The adapter echoes what it sends."},
        {"a bad checksum after the echo: the cause still comes first",
         {LineFault::BadCrc, 0, 9, 0, 0, 0, 0, 0, 0, false, true},
         "Replies fail their checksum: check wiring, termination and parity. The adapter echoes "
         "what it sends."},
        {"a good exchange through an echoing adapter", {LineFault::None, 0, 9, 0, 0, 0, 0, 0, 0, false, true},
         ""},
        {"both: the echo, then the end of sending",
         {LineFault::Silence, 0, 0, 0, 0, 0, 0, 0, 0, true, true},
         "No reply from address 247 at 19200 baud, Odd parity. The adapter echoes what it sends. "
         "The adapter does not report when it has sent."},
        {"a good exchange through both says nothing", {LineFault::None, 0, 9, 0, 0, 0, 0, 0, 0, true, true},
         ""},
    };
    // The cases share one test, so SCOPED_TRACE names the case in any failure message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole text is compared, so the order of the notes matters: the cause first, then the
        // echo, then the end of sending.
        EXPECT_EQ(c.words, LineWords(c.seen, at247));
    }
}
