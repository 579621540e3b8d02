// The sample reports of tests/data/reports/, which also seed the fuzzers:
// every format has one, named after the format, and its reader reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/reports/report_reader.h"
#include "tests/engine/run_fixture.h"

namespace sortilex::testing {
namespace {

class SampleReportTest : public RunFixture {};

// "f-prot" for F-Prot, "avp32" for "Avp 32": how a sample report's name begins.
std::string FileNameStart(const TReportFormat& format) {
  std::string start;
  for (char c : format.protocol_name) {
    if (c != ' ') start += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return start;
}

TEST_F(SampleReportTest, EveryFormatHasASampleReportItsReaderReads) {
  for (const TReportFormat& format : ReportFormats()) {
    SCOPED_TRACE(format.protocol_name);
    std::size_t samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SAMPLE_REPORTS)) {
      if (!entry.path().filename().string().starts_with(FileNameStart(format))) continue;
      SCOPED_TRACE(entry.path().filename().string());
      ++samples;
      WriteHostFile(Host("r.txt"), ReadHostFile(entry.path()));
      if (format.recognises != nullptr) {
        const TReportRecognition recognition = RecognizeReport(real_, "T:\\r.txt");
        EXPECT_EQ(recognition.outcome, TRecognition::Recognised);
        EXPECT_EQ(recognition.kind, format.kind);
      }
      TReportLines lines;
      ASSERT_TRUE(LoadReportLines(real_, "T:\\r.txt", format.kind, lines));
      TInfectionTable table;
      TRecordingProgress progress;
      const TReportRead read = ReadRecordsOf(lines, format.kind, table, progress);
      EXPECT_GE(read.well_formed, 1u);
      // A scanner's log says which of its lines are records.
      if (format.recognises != nullptr) {
        EXPECT_GE(table.Count(), 1u);
      }
    }
    EXPECT_GE(samples, 1u) << "no sample report in " << SAMPLE_REPORTS;
  }
}

}  // namespace
}  // namespace sortilex::testing
