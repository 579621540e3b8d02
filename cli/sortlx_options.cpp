/*
 * Holds the single table of command-line options, sorted into titled groups, and finds an entry by
 * its long name. The entries are plain data: nothing here parses an argument or acts on one.
 * SortlxOptionGroups builds the table on its first call and hands out the same object from then
 * on, and SortlxOptionNamed walks that object and returns a pointer into it. Both can therefore be
 * called in either order, with no setup beforehand, and what they return refers to shared constant
 * data that the caller doesn't own.
 */
#include "cli/sortlx_options.h"

#include <algorithm>

namespace sortilex {

// The order of the braces below is data: groups and their options stay in the order written, so
// moving an entry moves it for everything that walks the table. Defaults and dependencies have no
// field of their own. That --hash needs --json, or that --store starts out as plain, is said here
// only in the texts, so a change to such a rule has to be made in the texts by hand. Value lists
// can stand in several places too: the eight code pages of --report-encoding are in its words, its
// help and its manual, and a ninth would have to go into all three.
const std::vector<TSortlxOptionGroup>& SortlxOptionGroups() {
  // Designated initializers must follow the order in which TSortlxOption declares its fields, and
  // a field left out takes its default: --engine gives no needs, so it gets "a value". In help
  // each comma starts a new line, however the source is laid out: --hash-samples has three lines,
  // and a lost comma would silently join two of them. The manual texts are raw strings, so
  // backslashes and line breaks stay as typed. Their lines begin in column one because roff takes
  // .BR and the like as a request only at the start of a line.
  static const std::vector<TSortlxOptionGroup> groups = {
      {"Placing the files",
       {
           {.name = "--move",
            .help = {"delete the originals once they are copied"},
            .summary = "delete the originals once they are copied",
            .manual = R"(Delete the originals once they are copied.)"},
           {.name = "--keep-identical",
            .help = {"store contents again that already stand in their",
                     "virus directory, as the desktop program does",
                     "(default: not again; compared by SHA-256, read only",
                     "where the sizes match, so a stopped run run again",
                     "ends with the tree of one whole run)"},
            .summary = "store contents again that already stand in their virus directory",
            .manual = R"(Store a file again whose contents already stand in its virus directory, as
the desktop program does.
By default such a file is not stored again (compared by SHA\-256, read only
where a file of the same size stands there), so a report sorted twice places
nothing the second time, and a run stopped by a signal and run again ends
with the tree of one whole run.)"},
           {.name = "--skip-identical",
            .help = {"the default, still accepted"},
            .summary = "store no contents twice in a virus directory (the default)",
            .manual = R"(The default; still accepted.)"},
           {.name = "--drop-duplicates",
            .help = {"with --keep-identical: drop a file whose name is taken",
                     "in its directory by the same contents (otherwise it",
                     "is stored as N-name, N the first free number from 1)"},
            .summary =
                "with --keep-identical: drop a file whose name is taken by the same contents",
            .manual = R"(With
.BR \-\-keep\-identical :
drop a file whose name is taken in its directory by the same contents.
Otherwise, and for other contents always, the file is kept under a new
name
.IR N\-name ,
.I N
the first free number counting up from 1.)"},
           {.name = "--flat",
            .help = {"no one-character directories above the virus directories"},
            .summary = "no one-character directories above the virus directories",
            .manual = R"(No one\-character directories above the virus directories.)"},
           {.name = "--family-names",
            .help = {"ClamAV: one directory per family, without the",
                     "signature's id, revision and .UNOFFICIAL"},
            .summary = "ClamAV: one directory per family",
            .manual = R"(ClamAV: one directory per family, without the signature's id, revision and
.B .UNOFFICIAL
mark.)"},
           {.name = "--no-preserve-time",
            .help = {"give the copies the time they were made (default: each",
                     "copy keeps its sample's modification time, as cp -p)"},
            .summary = "give the copies the time they were made",
            .manual = R"(Give the copies the time they were made.
By default each copy keeps its sample's modification time, as
.B cp \-p
does.)"},
           {.name = "--exact-io",
            .help = {"copy in 2 KiB blocks and make every call for every file,",
                     "as the desktop program does (default: copies by the",
                     "kernel or by reflink, moves by rename where possible)"},
            .summary = "copy in 2 KiB blocks, as the desktop program does",
            .manual = R"(Copy in 2 KiB blocks and make every file system call for every file, as the
desktop program does.
By default copies are made by the kernel or by reflink, and moves by rename
where that ends exactly as copy\-then\-delete would.)"},
       }},
      {"Finding the files a report names",
       {
           {.name = "--base",
            .value = TOptionValue::Folder,
            .value_name = "DIR",
            .value_label = "folder",
            .needs = "a folder",
            .help = {"take relative source paths from DIR (default: the",
                     "report's folder for ClamAV, the Windows rule otherwise)"},
            .summary = "take relative source paths from DIR",
            .manual = R"(Take relative source paths from
.IR DIR .
By default they are taken from the report's folder for ClamAV (the working
directory for a report read from standard input), by the Windows rule for
the other scanners.)"},
           {.name = "--drive",
            .value = TOptionValue::Free,
            .value_name = "X:=HOSTDIR",
            .value_label = "X:=HOSTDIR",
            .repeatable = true,
            .needs = "a value: --drive X:=HOSTDIR",
            .help = {"let drive X: stand for HOSTDIR (repeatable), so that a",
                     "report written on Windows can be sorted from a copy"},
            .summary = "let drive X: stand for HOSTDIR",
            .manual = R"(Let drive
.I X:
stand for
.IR HOSTDIR ,
so that a report written on Windows can be sorted from a copy of the
collection.
Repeatable.)"},
           {.name = "--report-encoding",
            .value = TOptionValue::Word,
            .value_name = "CP",
            .value_label = "code page",
            .words = "cp437 cp850 cp852 cp1250 cp1251 cp1252 latin1 utf-8",
            .needs = "a code page",
            .help = {"convert the report to UTF-8 from code page CP before",
                     "the run, for a report written on Windows or DOS: cp437,",
                     "cp850, cp852, cp1250, cp1251, cp1252, latin1 or utf-8.",
                     "A byte CP does not define stops sortlx (exit 2)"},
            .summary = "convert the report from code page CP",
            .manual = R"(Convert the report to UTF\-8 from code page
.I CP
before the run, for a report written on Windows or DOS:
cp437, cp850, cp852, cp1250, cp1251, cp1252, latin1 or utf\-8.
A byte that
.I CP
does not define stops sortlx with exit status 2.
A report whose start shows Unicode (a byte order mark, UTF\-16) is read as
such instead.)"},
       }},
      {"Labels instead of a scanner's log",
       {
           {.name = "--format",
            .value = TOptionValue::Format,
            .value_name = "NAME",
            .value_label = "format",
            .help = {"read REPORT as NAME (without it, REPORT is a scanner's",
                     "log, told by its first lines):"},
            .summary = "read REPORT as NAME",
            .manual = R"(Read
.I REPORT
as
.IR NAME .
Without it,
.I REPORT
is a scanner's log, told by its first lines; a scanner's log named here
must still begin as its scanner writes it, but an empty one is a run with
nothing to do:)"},
           {.name = "--engine",
            .value = TOptionValue::Free,
            .value_name = "NAME",
            .value_label = "engine",
            .help = {"labels-json: the engine whose labels name the",
                     "directories, in any letter case (without it, or with",
                     "one the report never names, sortlx lists the engines)"},
            .summary = "the engine whose labels name the directories",
            .manual = R"(labels\-json: the engine whose labels name the directories.
Without it, sortlx lists the engines the report names, most detections
first, and exits with status 64.)"},
           {.name = "--samples",
            .value = TOptionValue::Folder,
            .value_name = "DIR",
            .value_label = "folder",
            .help = {"labels-json, family and csv: the samples are the files",
                     "below DIR named by their SHA-256, SHA-1 or MD5"},
            .summary = "the folder of the samples named by their hashes",
            .manual = R"(labels\-json, family and csv: the samples are the files below
.I DIR
whose names, up to the first dot and after a
.B VirusShare_
prefix where they have one, are their SHA\-256, SHA\-1 or MD5.)"},
           {.name = "--verify-hashes",
            .help = {"with --samples: copy a sample only when its contents",
                     "have its hash; a mismatch is a copy error"},
            .summary = "copy a sample only when its contents have its hash",
            .manual = R"(With
.BR \-\-samples :
copy a sample only when its contents have its hash; a mismatch is a copy
error and the original stays.)"},
           {.name = "--hash-samples",
            .help = {"with --samples: read every file below DIR once for its",
                     "MD5, SHA-1 and SHA-256, so samples are found whatever", "their names"},
            .summary = "find the samples by their contents, whatever they are named",
            .manual = R"(With
.BR \-\-samples :
read every file below the folder once for its MD5, SHA\-1 and SHA\-256, so the
samples are found whatever they are named.)"},
           {.name = "--password",
            .value = TOptionValue::Free,
            .value_name = "WORD",
            .value_label = "password",
            .repeatable = true,
            .help = {"with --samples: a password for the encrypted archives",
                     "below DIR (repeatable; default: infected). An archive",
                     "(zip, 7z, rar, tar and its compressions) whose files",
                     "are encrypted or named by hashes holds samples and is",
                     "never one itself; other zips (APK, JAR) are samples.",
                     "A 7z sealed with AES is read through 7z (p7zip-full)"},
            .summary = "a password for the encrypted archives below the samples folder",
            .manual = R"(With
.BR \-\-samples :
a password for the encrypted archives below the folder (repeatable; the
first that opens a file is taken; default:
.IR infected ).
An archive (zip, 7z, rar, tar, or a tar compressed with gzip, bzip2, xz or
zstd, told by its first bytes) whose files are encrypted or named by hashes
holds samples and is never one itself; its files are found as loose files
are, and written straight into the tree, each named as soon as it is whole
(never moved: the archive stays as it is), keeping the time its entry gives.
Any other archive, such as an APK or JAR, is a file like all others.
A 7z sealed with AES is read through the 7\-Zip program
.RB ( 7z ,
package p7zip\-full), started without a shell; it reads the password on its
standard input, never on its command line.
An archive that can't be read is said once on standard error:
.RI "sortlx: " PATH ": archive not read: " reason .)"},
           {.name = "--skip-singletons",
            .help = {"family and csv: leave samples of no family alone",
                     "instead of sorting them into SINGLETON"},
            .summary = "leave samples of no family alone",
            .manual =
                R"(family and csv: leave samples of no family alone instead of sorting them into
.IR SINGLETON .)"},
           {.name = "--label-column",
            .value = TOptionValue::Free,
            .value_name = "NAME",
            .value_label = "column",
            .help = {"csv: the column whose labels name the directories",
                     "(default: signature, family, Reported family or",
                     "label, the first the header names)"},
            .summary = "the column whose labels name the directories",
            .manual = R"(csv: the column whose labels name the directories, in any letter case.
Without it, the first of the columns
.IR signature ,
.IR family ,
.I Reported family
and
.I label
the header names; a header that names none stops the run (exit 2).)"},
       }},
      {"What is written",
       {
           {.name = "--dry-run",
            .letter = 'n',
            .help = {"show what the run would do, changing nothing on disk"},
            .summary = "show what the run would do, changing nothing",
            .manual = R"(Show what the run would do, changing nothing on disk: the protocol is the
real run's, after the line "Dry run: nothing was changed.".)"},
           {.name = "--json",
            .help = {"one JSON object per record on standard output (JSON",
                     "Lines); the protocol then goes to standard error"},
            .summary = "one JSON object per record on standard output",
            .manual = R"(One JSON object per record on standard output (JSON Lines); the protocol
then goes to standard error.)"},
           {.name = "--hash",
            .help = {"add the SHA-256 of every placed file (needs --json)"},
            .summary = "add the SHA-256 of every placed file",
            .manual = R"(Add the SHA\-256 of every placed file to its JSON object (needs
.BR \-\-json ).)"},
           {.name = "--log",
            .value = TOptionValue::File,
            .value_name = "FILE",
            .value_label = "file",
            .needs = "a file name",
            .help = {"write the protocol to FILE when the run ends; FILE is",
                     "opened before the run, so a FILE that can't be written",
                     "stops sortlx before anything is touched (exit 74)"},
            .summary = "write the protocol to FILE",
            .manual = R"(Write the protocol to
.I FILE
when the run ends, however it ends.
.I FILE
is opened before the run, without cutting it, so a
.I FILE
that can't be written stops sortlx before anything is touched (exit 74).)"},
           {.name = "--quiet",
            .letter = 'q',
            .help = {"print no protocol lines but the failures"},
            .summary = "print no protocol lines but the failures",
            .manual = R"(Print no protocol lines but the failures.)"},
           {.name = "--verbose",
            .letter = 'v',
            .help = {"one line per placed file on standard error:",
                     "'SOURCE' -> 'TARGET', as host paths"},
            .summary = "one line per placed file on standard error",
            .manual = R"(One line per placed file on standard error,
.RI ' SOURCE "' -> '" TARGET '
as host paths, as
.B cp \-v
writes.)"},
           {.name = "--store",
            .value = TOptionValue::Word,
            .value_name = "KIND",
            .value_label = "store",
            .words = "plain zip",
            .help = {"how the tree holds its samples: plain (default), each as",
                     "its own file, or zip, each as NAME.zip holding it as",
                     "NAME, encrypted, so no scanner on the way quarantines",
                     "it; identical contents and duplicates are told by the", "sample inside"},
            .summary = "how the tree holds its samples",
            .manual = R"(How the tree holds its samples:
.B plain
(the default), each as the file it is, or
.BR zip ,
each as
.IB NAME .zip
holding it as
.IR NAME ,
encrypted, so that no scanner on the way quarantines it.
Identical contents and duplicates are told by the sample inside; each zip is
built under a temporary name and renamed, and with
.B \-\-move
an original is deleted only once its zip is whole.
A tree may hold samples of both kinds (it was sorted into with either store):
.I NAME
and
.IB NAME .zip
holding the same contents are one sample, so switching the store stores
nothing twice.)"},
           {.name = "--store-password",
            .value = TOptionValue::Free,
            .value_name = "WORD",
            .value_label = "password",
            .help = {"the zips' password (default: infected), to write",
                     "them with --store zip and to read back those the",
                     "tree holds with either store; a NAME.zip it does not",
                     "open counts as holding other contents"},
            .summary = "the password of the zips in the tree",
            .manual = R"(The zips' password (default:
.BR infected ;
never printed): the one
.B \-\-store zip
seals with, and the one that reads back the zips the tree holds, with either
store.
A zip in the tree that it does not open counts as holding other contents,
with a line in the protocol that says so.)"},
           {.name = "--store-cipher",
            .value = TOptionValue::Word,
            .value_name = "NAME",
            .value_label = "cipher",
            .words = "traditional aes256",
            .help = {"with --store zip: traditional (default; unzip -P opens",
                     "it) or aes256 (7z opens it, unzip does not)"},
            .summary = "the cipher of the zips in the tree",
            .manual = R"(With
.BR "\-\-store zip" :
.B traditional
(the default; \fBunzip \-P\fR opens it) or
.B aes256
(7z opens it, unzip does not).)"},
       }},
      {"Information",
       {
           {.name = "--help",
            .letter = 'h',
            .informs = true,
            .help = {"show this text"},
            .summary = "show the options",
            .manual = R"(Show the options and exit.)"},
           {.name = "--version",
            .letter = 'V',
            .informs = true,
            .help = {"show the version"},
            .summary = "show the version",
            .manual = R"(Show the version and exit.)"},
       }},
  };
  // Returned by reference, so every caller sees the one table and addresses of its entries stay
  // the same between calls. A caller that copies the vector gets entries at other addresses,
  // though their texts still point at the same string literals, which last as long as the program.
  // The table itself is destroyed at normal exit, in reverse order of construction among static
  // objects, so the destructor of a static object that was finished before the first call here
  // must not use it.
  return groups;
}

// Compares the whole name, dashes included and case respected. "--store" finds its own entry and
// not --store-password, while "log", "--LOG", "--sto" and "--log=run.txt" find nothing, so a
// caller has to cut off an attached value first. Letters aren't looked at either: "-n" gives null
// although --dry-run has the letter 'n'. Anything that searches by letter must keep case apart,
// since 'v' belongs to --verbose and 'V' to --version. The view passed in is used only during the
// call, and the result points into the table, so it must be neither deleted nor written through.
const TSortlxOption* SortlxOptionNamed(std::string_view name) {
  // The reference matters: with a copy of each group, the pointer returned below would dangle as
  // soon as the function ended. Groups are searched in table order and the search stops at the
  // first hit, so if two entries ever had the same name, the later one could not be reached from
  // here. For "--log" the scan passes the eight, three and eight options of the first three groups
  // and stops at the fourth option of the next one, after 23 comparisons. A list this short needs
  // no index kept in step with it.
  for (const TSortlxOptionGroup& group : SortlxOptionGroups()) {
    // The third argument is a projection: find applies it to each option and compares the
    // resulting name with the one asked for, so no lambda and no dummy TSortlxOption are needed.
    // Both sides are string_views, so the comparison is by length and characters and not by
    // address, and a name cut out of a longer argument matches without a terminating null. Since
    // group is const, the result is a const iterator, which fits the const pointer this function
    // returns. A group without options would give end() at once and simply be passed over.
    const auto found = std::ranges::find(group.options, name, &TSortlxOption::name);
    // The end() tested here has to be that of the same group, and the test must come before the
    // dereference, because end() points at no option. A miss in one group settles nothing about
    // the others, so the loop goes on. &*found turns the iterator into a plain pointer to the
    // element inside the static table, which is why it outlives both the iterator and this call.
    if (found != group.options.end()) return &*found;
  }
  // Reached only after every group has been searched, so null means that no option has exactly
  // this name. An empty name ends here as well, since every entry in the table has one. Callers
  // have to test for null before reading a field, above all when the name comes from a command
  // line.
  return nullptr;
}

}  // namespace sortilex
