#pragma once
// The macro editor over plain containers instead of controls: the rows, the
// selections and the edits a user would work, so the editor's behaviour can
// be driven and read without a window.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "panels/MacroEditor.h"

namespace qova::test {

inline Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::Reader r;
  EXPECT_TRUE(r.parse(text, v)) << text;
  return v;
}

class MacroTestEditor : public CMacroEditor {
 public:
  struct Row {
    ActionRowLook look;
    CDuiString delay;
    CDuiString data;
  };
  struct Macro {
    CDuiString name;
    CDuiString id;
  };

  // The editor under test (the panel harness answers its panel).
  CMacroEditor& ed() { return *this; }

  // --- What the user does ---
  void ClickAction(int index) { action_sel_ = index; }
  void ClickMacro(int index) { macro_sel_ = index; }
  void TypeDelay(int index, const CDuiString& text) { rows_.at(static_cast<std::size_t>(index)).delay = text; }
  void TypeNewName(const CDuiString& text) { new_name_ = text; }
  void TypeFixedTime(const CDuiString& text) { fixed_text_ = text; }
  void TickFixedTime(bool on) { fixed_checked_ = on; }
  void TypeDistance(MoveDirection d, const CDuiString& text) { distances_[d] = text; }
  void PlaceStopButton(const MacroScreenRect& r) {
    stop_ = r;
    has_stop_ = true;
  }

  // --- What the user sees ---
  const std::vector<Row>& Rows() const { return rows_; }
  const std::vector<Macro>& Macros() const { return macros_; }
  const CDuiString& FixedTimeShown() const { return fixed_text_; }
  const CDuiString& NewNameShown() const { return new_name_; }
  bool Unlocked() const { return unlocked_; }
  bool EditingEnabled() const { return editing_enabled_; }
  bool TimerRunning() const { return timer_running_; }
  int TimerArms() const { return timer_arms_; }
  RowSelect LastSelect() const { return last_select_; }
  // "visible:<row>", "home", "end", "linedown", in order.
  const std::vector<std::string>& Scrolls() const { return scrolls_; }
  void ClearScrolls() { scrolls_.clear(); }
  // The stored event of a row.
  Json::Value Event(int index) const {
    return MacroEventFromText(rows_.at(static_cast<std::size_t>(index)).data).value_or(Json::Value());
  }
  // Fills the rows straight from events, as a loaded macro would.
  void SeedRows(const std::vector<Json::Value>& events) {
    for (const Json::Value& e : events) rows_.push_back({DescribeMacroEvent(e), MacroDelayText(e), MacroEventToText(e)});
  }
  void SeedRawRow(const CDuiString& data, const CDuiString& delay) { rows_.push_back({{}, delay, data}); }
  void SeedMacro(const CDuiString& name, const CDuiString& id) { macros_.push_back({name, id}); }

  // --- The editor's view of the controls ---
  bool IsFixedTimeChecked() const override { return fixed_checked_; }
  void SetEditorUnlocked(bool enable) override { unlocked_ = enable; }
  int ActionRowCount() const override { return static_cast<int>(rows_.size()); }
  int SelectedActionRow() const override { return action_sel_; }
  CDuiString ActionRowData(int i) const override { return row(i).data; }
  CDuiString ActionRowDelay(int i) const override { return row(i).delay; }
  ActionRowLook ActionRowLabels(int i) const override { return row(i).look; }
  int MacroRowCount() const override { return static_cast<int>(macros_.size()); }
  int SelectedMacroRow() const override { return macro_sel_; }
  CDuiString MacroRowName(int i) const override { return macros_.at(static_cast<std::size_t>(i)).name; }
  CDuiString MacroRowId(int i) const override { return macros_.at(static_cast<std::size_t>(i)).id; }

 protected:
  void InsertActionRow(int index, const ActionRowLook& look, const CDuiString& delay,
                       const CDuiString& data) override {
    if (index < 0 || index > ActionRowCount()) index = ActionRowCount();
    rows_.insert(rows_.begin() + index, Row{look, delay, data});
    if (action_sel_ >= index) ++action_sel_;  // like a list: the selected row keeps its selection
  }
  void RemoveActionRow(int index) override {
    rows_.erase(rows_.begin() + index);
    if (action_sel_ == index) action_sel_ = -1;
    else if (action_sel_ > index) --action_sel_;
  }
  void RemoveAllActionRows() override {
    rows_.clear();
    action_sel_ = -1;
  }
  void SelectActionRow(int index, RowSelect how) override {
    action_sel_ = index >= 0 && index < ActionRowCount() ? index : -1;
    last_select_ = how;
  }
  void SetActionRowData(int i, const CDuiString& data) override { row(i).data = data; }
  void SetActionRowDelay(int i, const CDuiString& text) override { row(i).delay = text; }
  void SetActionRowLabels(int i, const ActionRowLook& look) override { row(i).look = look; }
  void EnsureActionRowVisible(int i) override { scrolls_.push_back("visible:" + std::to_string(i)); }
  void ScrollActionList(ListScroll how) override {
    scrolls_.push_back(how == ListScroll::kHome ? "home" : how == ListScroll::kEnd ? "end" : "linedown");
  }
  void ArmScrollTimer() override {
    timer_running_ = true;
    ++timer_arms_;
  }
  void StopScrollTimer() override { timer_running_ = false; }

  void AppendMacroRow(const CDuiString& name, const CDuiString& id) override { macros_.push_back({name, id}); }
  void SetMacroRowName(int i, const CDuiString& name) override { macros_.at(static_cast<std::size_t>(i)).name = name; }
  void RemoveMacroRow(int i) override {
    macros_.erase(macros_.begin() + i);
    macro_sel_ = -1;
  }
  void SelectMacroRow(int i) override { macro_sel_ = i >= 0 && i < MacroRowCount() ? i : -1; }

  CDuiString NewMacroNameText() const override { return new_name_; }
  void SetNewMacroNameText(const CDuiString& text) override { new_name_ = text; }
  void EnableMacroEditing(bool enable) override { editing_enabled_ = enable; }
  CDuiString FixedTimeText() const override { return fixed_text_; }
  void SetFixedTimeText(const CDuiString& text) override { fixed_text_ = text; }
  CDuiString MoveDistanceText(MoveDirection d) const override {
    auto it = distances_.find(d);
    return it == distances_.end() ? CDuiString() : it->second;
  }
  bool StopButtonScreenRect(MacroScreenRect& r) const override {
    r = stop_;
    return has_stop_;
  }

 private:
  Row& row(int i) { return rows_.at(static_cast<std::size_t>(i)); }
  const Row& row(int i) const { return rows_.at(static_cast<std::size_t>(i)); }

  std::vector<Row> rows_;
  int action_sel_ = -1;
  RowSelect last_select_ = RowSelect::kPlain;
  std::vector<Macro> macros_;
  int macro_sel_ = -1;
  CDuiString new_name_;
  CDuiString fixed_text_ = L"50";
  bool fixed_checked_ = false;
  std::map<MoveDirection, CDuiString> distances_;
  bool unlocked_ = true;
  bool editing_enabled_ = false;
  MacroScreenRect stop_;
  bool has_stop_ = false;
  bool timer_running_ = false;
  int timer_arms_ = 0;
  std::vector<std::string> scrolls_;
};

}  // namespace qova::test
