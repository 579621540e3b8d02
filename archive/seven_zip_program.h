#pragma once

#include <functional>
#include <string>
#include <vector>

#include "archive/archive_reading.h"

namespace sortilex {

// 7z archives sealed with AES, which libarchive can't open, read through the
// 7-Zip program (`7z`, Debian's p7zip-full) as a child process: started from
// an argument vector, never through a shell, the archive's path after "--"
// and with wildcards off, so no name is read as anything but itself. A
// password never stands on its command line, where every user of the
// machine can read it: the child runs in a session of its own, without a
// terminal, and 7-Zip then reads the password it asks for from its standard
// input, where it is written. Members come out on its standard output and
// are cut apart by the sizes its listing gives, each checked against its
// CRC-32, so nothing is written outside the sinks and contents never arrive
// wrong. Without the program, both fail with ProgramMissing, saying what to
// install.

// The members of the archive at `host_path`, listed by 7-Zip with the first
// of `passwords` that opens the listing (one of sealed names needs one).
TArchiveListing ListWithSevenZip(const std::string& host_path,
                                 const std::vector<std::string>& passwords);

// As ExtractArchiveMembers does: one pass of 7-Zip over the whole archive per
// password, the members that the first failed to open read again with the
// next.
TArchiveOutcome ExtractWithSevenZip(const std::string& host_path,
                                    const std::vector<std::string>& passwords,
                                    const TArchiveSinkChooser& choose,
                                    const std::function<bool()>& stop);

}  // namespace sortilex
