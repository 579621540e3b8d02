// Copying in the kernel where the control allows it: whole files, from where
// the source stands, a stop request between the kernel's chunks, and an
// observer that keeps the copy in a buffer of our own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filesys/posix_file_system.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_drive.h"

namespace sortilex::testing {
namespace {

using Op = TFaultyFileSystem::TOperation;

constexpr TOpenMode kSource{TAccess::Read, TDisposition::OpenExisting, TShare::Read};
constexpr TOpenMode kTarget{TAccess::Write, TDisposition::CreateNew, TShare::None};

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + 5);
  return bytes;
}

class KernelCopyTest : public ::testing::Test {
 protected:
  // Copies T:\source.bin into a new T:\target.bin, after reading `skip`
  // bytes of the source.
  TCopyOutcome Copy(TFileSystem& fs, TCopyControl control, std::size_t skip = 0) {
    std::filesystem::remove(drive_.Host("target.bin"));
    const TOpenResult source = fs.Open("T:\\source.bin", kSource);
    const TOpenResult target = fs.Open("T:\\target.bin", kTarget);
    EXPECT_EQ(source.code, result::kSuccess);
    EXPECT_EQ(target.code, result::kSuccess);
    std::string skipped(skip, '\0');
    std::size_t moved = 0;
    EXPECT_EQ(drive_.FileSystem().Read(source.handle, skipped.data(), skip, moved),
              result::kSuccess);
    const TCopyOutcome outcome = fs.CopyContents(source.handle, target.handle, control);
    // Both files stand at the copy's end, as after a copy through the buffer.
    EXPECT_EQ(lseek(static_cast<int>(source.handle.value), 0, SEEK_CUR),
              static_cast<off_t>(skip + outcome.copied));
    EXPECT_EQ(lseek(static_cast<int>(target.handle.value), 0, SEEK_CUR),
              static_cast<off_t>(outcome.copied));
    fs.Close(target.handle);
    fs.Close(source.handle);
    return outcome;
  }
  std::string Target() const { return ReadHostFile(drive_.Host("target.bin")); }

  TTestDrive drive_;
  TFaultyFileSystem faulty_{drive_.FileSystem()};
};

TEST_F(KernelCopyTest, CopiesWhatIsLeftOfTheSourceWhole) {
  struct TCase {
    std::size_t size;
    std::size_t skip;
  };
  const TCase cases[] = {{0, 0}, {1, 0}, {5000, 0}, {3 << 20, 0}, {5000, 1}, {3 << 20, 4096}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes after " + std::to_string(c.skip));
    const std::string bytes = Bytes(c.size);
    WriteHostFile(drive_.Host("source.bin"), bytes);
    // Faults of reading and writing can't meet a copy that never reads or
    // writes through the file system's operations.
    faulty_.ClearFaults();
    faulty_.FailOn(Op::Read, result::kIoDevice);
    faulty_.FailOn(Op::Write, result::kDiskFull);
    const TCopyOutcome outcome = Copy(faulty_, {.kernel_copy = true}, c.skip);
    EXPECT_EQ(outcome.code, result::kSuccess);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_EQ(outcome.copied, c.size - c.skip);
    EXPECT_EQ(Target(), bytes.substr(c.skip));
  }
}

// Through a run, a file system that refused a clone is not asked again:
// every later copy still arrives whole, from where its source stands.
TEST_F(KernelCopyTest, EveryCopyOfARunArrivesWholeWhereClonesAreRefused) {
  TFileSystem& fs = drive_.FileSystem();
  fs.RunBegins(TDirectoryKeeping::Run);
  for (const std::size_t size : {std::size_t{5000}, std::size_t{0}, std::size_t{3} << 20}) {
    for (const std::size_t skip : {std::size_t{0}, size / 2}) {
      SCOPED_TRACE(std::to_string(size) + " bytes after " + std::to_string(skip));
      const std::string bytes = Bytes(size);
      WriteHostFile(drive_.Host("source.bin"), bytes);
      const TCopyOutcome outcome = Copy(fs, {.kernel_copy = true}, skip);
      EXPECT_EQ(outcome.code, result::kSuccess);
      EXPECT_EQ(outcome.copied, size - skip);
      EXPECT_EQ(Target(), bytes.substr(skip));
    }
  }
  fs.RunEnds();
}

TEST_F(KernelCopyTest, AnObserverSeesEveryByteOnceThroughTheLargeBuffer) {
  const std::string bytes = Bytes((2 << 20) + 100);
  WriteHostFile(drive_.Host("source.bin"), bytes);
  std::vector<std::size_t> chunks;
  std::string observed;
  const TCopyOutcome outcome =
      Copy(drive_.FileSystem(), {.chunk_size = TCopyControl::kLargeChunk,
                                 .observer =
                                     [&](std::span<const char> chunk) {
                                       chunks.push_back(chunk.size());
                                       observed.append(chunk.data(), chunk.size());
                                     },
                                 .kernel_copy = true});
  EXPECT_EQ(outcome.code, result::kSuccess);
  EXPECT_EQ(Target(), bytes);
  EXPECT_EQ(observed, bytes);
  EXPECT_EQ(chunks, (std::vector<std::size_t>{1 << 20, 1 << 20, 100}));
}

TEST_F(KernelCopyTest, AStopRequestIsSeenBetweenTheKernelsChunks) {
  // A sparse source of 65 MiB: more than one chunk, and cheap to make.
  WriteHostFile(drive_.Host("source.bin"), "");
  std::filesystem::resize_file(drive_.Host("source.bin"), std::uintmax_t{65} << 20);
  int asked = 0;
  struct TCase {
    int allowed;  // how many times the copy is let go on
    std::uint64_t copied;
  };
  for (const TCase c : {TCase{0, 0}, TCase{1, std::uint64_t{64} << 20}}) {
    SCOPED_TRACE(c.allowed);
    asked = 0;
    // From the second byte on, so no reflink copies the file in one call.
    const TCopyOutcome outcome =
        Copy(drive_.FileSystem(),
             {.stop_requested = [&] { return ++asked > c.allowed; }, .kernel_copy = true}, 1);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.code, result::kSuccess);
    EXPECT_EQ(outcome.copied, c.copied);
    EXPECT_EQ(std::filesystem::file_size(drive_.Host("target.bin")), c.copied);
  }
}

TEST_F(KernelCopyTest, AKernelCopyCanBeFailedAsAWhole) {
  WriteHostFile(drive_.Host("source.bin"), Bytes(5000));
  faulty_.FailOn(Op::CopyContents, result::kDiskFull, "source");
  const TCopyOutcome outcome = Copy(faulty_, {.kernel_copy = true});
  EXPECT_EQ(outcome.code, result::kDiskFull);
  EXPECT_EQ(outcome.copied, 0u);
  EXPECT_EQ(Target(), "");
}

}  // namespace
}  // namespace sortilex::testing
