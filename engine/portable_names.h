#pragma once

#include <string>
#include <string_view>

namespace sortilex {

// Names in the tree that Windows and Linux both hold, so that a tree made on
// one copies to the other unchanged.

// A sample's own file name as it is stored: each byte Windows forbids in a
// name (< > : " \ | ? * and the control bytes 1 to 31) and a trailing dot or
// blank become %XX, the byte in upper-case hex; a device name (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, with or without an extension) gets the last letter of
// its stem so ("CO%4E.txt"). "%" itself stays as it is.
std::string PortableFileName(std::string_view name);

// A virus name made a directory name: blanks around it trimmed, every
// character Windows forbids in a name, "," and control bytes made "-", and so
// a trailing dot; a device name gets "-" after its stem ("CON-", "AUX-.x").
// A name of nothing but dots and blanks becomes as many "-".
std::string PortableDirectoryName(std::string_view name);

// The letter directory of a portable directory name: "-" for one that begins
// with a dot or a blank, else `letter`, its first character.
std::string_view PortableLetter(std::string_view name, std::string_view letter);

}  // namespace sortilex
