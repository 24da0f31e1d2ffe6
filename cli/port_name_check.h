// A network port name a script got wrong is a usage error, told before anything is opened
// and in the words of the one parser the window's port field uses too.
#pragma once

#include <CLI/CLI.hpp>

// Lets every device name through, and a network name (rfc2217://, tcp://, socket://) only
// when it reads as HOST:PORT; otherwise the parser's words.
CLI::Validator PortNameCheck();
