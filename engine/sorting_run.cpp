#include "engine/sorting_run.h"

#include "engine/file_system_writer.h"
#include "engine/letter_directory.h"
#include "engine/planned_tree.h"
#include "engine/portable_names.h"
#include "engine/progress_value.h"

namespace sortilex {

TSortingRun::TSortingRun(std::string caption, std::string report_path, std::string destination_path,
                         TSortSwitches switches, TProtocol& protocol, TProgressSink& progress,
                         TRunHost& host, TRunPlatform platform)
    : caption_(std::move(caption)),
      report_path_(std::move(report_path)),
      report_text_path_(report_path_),
      destination_path_(std::move(destination_path)),
      switches_(switches),
      protocol_(protocol),
      progress_(progress),
      host_(host),
      platform_(std::move(platform)) {
  MakeWriter();
  TrackIdenticalContents();
}

void TSortingRun::MakeWriter() {
  // A dry run is the run itself, its tree only planned.
  if (switches_.DryRun) {
    writer_ = std::make_unique<TPlannedTree>(platform_.file_system);
  } else {
    writer_ = std::make_unique<TFileSystemWriter>(platform_.file_system, *store_);
  }
}

void TSortingRun::StoreSamplesWith(TSampleStore& store) {
  store_ = &store;
  MakeWriter();
  TrackIdenticalContents();
}

void TSortingRun::ReadSealedSamplesWith(TSampleStore& sealed) {
  sealed_form_ = &sealed;
  TrackIdenticalContents();
}

void TSortingRun::TrackIdenticalContents() {
  // A file the tree holds may have been written with either store: a sealed
  // one is told by the sealing store first, and any other file holds its own
  // bytes.
  std::vector<TSampleStore*> forms;
  if (!store_->KeepsFilesAsTheyAre()) forms.push_back(store_);
  if (sealed_form_ != nullptr && sealed_form_ != store_) forms.push_back(sealed_form_);
  forms.push_back(&plain_store_);
  identical_ = TIdenticalContents(platform_.file_system, *store_, std::move(forms));
  identical_.TellUnreadable([this](const std::string& path) {
    Append("Zip \"" + path +
           "\" can't be read with the store's password: what it holds counts as other contents.");
  });
}

void TSortingRun::Execute() {
  platform_.file_system.RunBegins(
      switches_.IoProfile == TIoProfile::Fast ? TDirectoryKeeping::Run : TDirectoryKeeping::Record);
  host_.SetStartEnabled(false);
  try {
    protocol_.Clear();
    WriteHeader();
    if (writer_->Plans()) Append("Dry run: nothing was changed.");
    if (Validate() && LoadReport() && ExtractInfections()) {
      if (!StopSeen()) CreateCollectionTree();
      if (!StopSeen()) PlaceFiles();
      if (!StopSeen()) RemoveOriginals();
      // A scanner's log makes its directories first, whatever became of
      // their records; the formats of one sample per line leave none empty.
      if (!StopSeen() && FormatOf(kind_).recognises == nullptr) RemoveEmptyDirectories();
      SettleTheRest();
      if (!aborted_) WriteSummary();
    }
  } catch (...) {
    EndRun();
    throw;
  }
  EndRun();
}

void TSortingRun::WriteHeader() {
  Append("--- " + caption_ + " ---");
  Append(" ");
  // The date is read first and the time afterwards.
  const std::string date =
      FormatShortDate(platform_.regional_settings.short_date_pattern, platform_.clock.Now());
  const std::string time = FormatTime(platform_.regional_settings, platform_.clock.Now());
  Append("Date / time: " + date + " - " + time + ".");
}

bool TSortingRun::Validate() {
  if (report_path_ == destination_path_) {
    AbortRun("Directory and file can`t have the same name.");
    return false;
  }
  if (destination_path_.size() < 4 || destination_path_.compare(1, 2, ":\\") != 0) {
    AbortRun("Error in path for directory \"" + destination_path_ + "\".");
    return false;
  }
  if (!report_path_.empty()) {
    const TReportRecognition recognition =
        RecognizeReport(platform_.file_system, report_text_path_, options_);
    if (recognition.outcome == TRecognition::NoFile) {
      Abort({.kind = TFailureKind::ReportNotOpened, .path = report_path_, .code = recognition.code},
            "Logfile \"" + report_path_ + "\" can`t be opened.");
      return false;
    }
    if (recognition.outcome == TRecognition::NotRecognised) {
      report_unrecognised_ = true;
      AbortRun("Logfile doesn`t match any of supported antiviruses.");
      return false;
    }
    kind_ = recognition.kind;
  }
  if (report_path_.empty() || destination_path_.empty()) {
    AbortRun("Required information not found.");
    return false;
  }
  dest_ = destination_path_;
  return true;
}

void TSortingRun::AbortRun(std::string_view message) {
  Abort({.kind = TFailureKind::Aborted, .message = std::string(message)}, message);
}

void TSortingRun::Abort(TRunFailure failure, std::string_view message) {
  Append(message);
  Append(" ");
  Append("--- Program aborted ---");
  aborted_ = true;
  failure.message = std::string(message);
  if (observer_ != nullptr) observer_->Failed(failure);
}

void TSortingRun::Fail(TRunFailure failure, std::string_view line) {
  ++failures_;
  Append(line);
  // A sample that could not be written into a virus directory that could
  // not be made fails because of it: the record failed as the directory did.
  const bool written =
      failure.kind == TFailureKind::CopyFailed || failure.kind == TFailureKind::NotTakenFromArchive;
  if (written && failure.record != 0) {
    if (const auto directory = failed_directories_.find(TargetDirectory(failure.record));
        directory != failed_directories_.end()) {
      failure.follows = true;
      results_.NoteFailure(failure.record, directory->second);
    }
  }
  if (failure.record != 0) results_.NoteFailure(failure.record, failure);
  if (observer_ != nullptr) observer_->Failed(failure);
}

bool TSortingRun::StopRequested() const {
  return aborted_ || (stop_ != nullptr && stop_->Requested());
}

bool TSortingRun::StopSeen() {
  if (aborted_) return true;
  if (stop_ == nullptr || !stop_->Requested()) return false;
  AbortRun(stop_->Message());
  stopped_ = true;
  return true;
}

void TSortingRun::EndRun() {
  platform_.file_system.EndConfinement();
  platform_.file_system.RunEnds();
  progress_.SetProgress(0);
  host_.SetStartEnabled(true);
  host_.ShowProtocol();
}

void TSortingRun::BeginPhase(TRunPhase phase, std::size_t max_value) {
  progress_.BeginPhase(phase);
  progress_.SetProgress(0);
  progress_.SetMaxValue(ProgressValue(max_value));
}

void TSortingRun::SetProgress(std::size_t value) { progress_.SetProgress(ProgressValue(value)); }

std::string TSortingRun::TargetDirectory(std::size_t record) const {
  const std::string name = ShownName(records_.Name(record));
  if (!switches_.SortIntoSubdirs) return dest_ + name;
  return dest_ + Letter(record) + "\\" + name;
}

TFilePath TSortingRun::Original(std::size_t record) const {
  return {std::string(records_.Path(record)), records_.Form(record)};
}

std::string TSortingRun::StoredName(std::size_t record, const std::string& base) const {
  const bool host = records_.Form(record) == TPathForm::Host || records_.Contained(record);
  return host ? PortableFileName(base) : base;
}

std::string TSortingRun::Letter(std::size_t record) const {
  const std::string& name = records_.Name(record);
  const std::string_view letter = LetterOf(name, platform_.file_system.NamesAreUtf8());
  return std::string(NamesPortably(kind_) ? PortableLetter(name, letter) : letter);
}

}  // namespace sortilex
