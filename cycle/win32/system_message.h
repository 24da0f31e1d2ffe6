// The system's own text for a Windows error code, in UTF-8, without its closing full stop
// and line end.
#pragma once

#include <string>

// English is asked for first, as the technician's colleagues and the tool's own words read
// it; a system without English texts (a German or French Windows without the language pack)
// gives it in the user's language instead. firstLanguage is a LANGID; a test names one the
// system lacks. Where neither has a text, the number comes with words that say so.
std::string SystemMessage(unsigned long error, unsigned short firstLanguage);
