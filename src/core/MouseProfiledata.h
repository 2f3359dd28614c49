#pragma once
// The mouse's members of a profile entry: DPI stages and the active stage,
// pointer, scroll and report-rate settings, pointer correction entries.
#include <vector>

#include "core/BasicProfiledata.h"

class CMouseProfiledata : public CBasicProfiledata {
 public:
  // "DPIStages": the stages the entry holds, exactly (none when it holds
  // none); also caches "StageActive", 0 when it names no stage.
  std::vector<DpiStage> GetDpiStages();
  // Writes every member of "StageDPIs"[i] for each stage; elements beyond
  // the list stay. "StageActive" is not written here.
  void SetDpiStages(const std::vector<DpiStage>& stages);

  void SetActiveDpiStage(int stage);
  // The cached stage; does not read the entry.
  int GetActiveDpiStage() const { return active_stage_; }
  int GetCachedDpiStage() const { return active_stage_; }

  // "SystemStages" and "ReportStages"."StageActive"; all 0 without
  // "SystemStages", polling option 0 without "ReportStages".
  MouseSystemStages GetMouseSystemStages();
  void SetMouseSystemStages(const MouseSystemStages& stages);
  void SetMouseSystemStages(DWORD v0, DWORD v1, DWORD v2) {
    SetMouseSystemStages(MouseSystemStages::FromValues(v0, v1, v2));
  }

  // "CorrectInfo", read only; empty when missing.
  std::vector<CorrectInfoEntry> GetCorrectInfo();

 private:
  std::vector<DpiStage> stages_;
  int active_stage_ = 0;
  MouseSystemStages system_stages_;
  std::vector<CorrectInfoEntry> correct_info_;
};
