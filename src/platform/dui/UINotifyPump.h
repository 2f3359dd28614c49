#pragma once
// CNotifyPump: routes notifications to member handlers by type string and
// control name through a message map, and to "virtual windows" (other
// pumps registered by name) when a control names one.
//
//   class CMyWnd : public WindowImplBase {
//     DUI_DECLARE_MESSAGE_MAP()
//     void OnClick(TNotifyUI& msg) override;
//     void OnOkClick(TNotifyUI& msg);
//   };
//   DUI_BEGIN_MESSAGE_MAP(CMyWnd, WindowImplBase)
//     DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
//     DUI_ON_CLICK_CTRNAME(L"ok_btn", OnOkClick)
//   DUI_END_MESSAGE_MAP()
#include <map>

#include "platform/dui/UIDefs.h"

class CNotifyPump;
// An entry's handler: calls the member on the pump it was declared for.
using DUI_PMSG = void (*)(CNotifyPump*, TNotifyUI&);

struct DUI_MSGMAP_ENTRY {
  const wchar_t* sMsgType;  // nullptr ends the table
  const wchar_t* sCtrlName;  // empty: any control
  DUI_PMSG pfn;
};

struct DUI_MSGMAP {
  const DUI_MSGMAP* pBaseMap;
  const DUI_MSGMAP_ENTRY* lpEntries;
};

class CNotifyPump {
 public:
  virtual ~CNotifyPump() = default;
  bool AddVirtualWnd(CDuiString strName, CNotifyPump* pObject);
  bool RemoveVirtualWnd(CDuiString strName);
  // The virtual window the control names first; then this pump's map.
  void NotifyPump(TNotifyUI& msg);
  // Runs the first matching entry of this pump's maps (most derived
  // first); answers whether one ran.
  bool LoopDispatch(TNotifyUI& msg);

 protected:
  virtual const DUI_MSGMAP* GetMessageMap() const;

 private:
  std::map<CDuiString, CNotifyPump*> m_VirtualWndMap;
};

#define DUI_DECLARE_MESSAGE_MAP() \
 protected:                       \
  const DUI_MSGMAP* GetMessageMap() const override;

#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                          \
  const DUI_MSGMAP* theClass::GetMessageMap() const {                       \
    using DuiMapClass = theClass;                                           \
    static_assert(sizeof(DuiMapClass) > 0);                                 \
    static const DUI_MSGMAP* const duiBaseMap = this->baseClass::GetMessageMap(); \
    static const DUI_MSGMAP_ENTRY duiEntries[] = {
#define DUI_ON_MSGTYPE(msgtype, memberFxn) \
  {msgtype, L"", [](CNotifyPump* p, TNotifyUI& m) { static_cast<DuiMapClass*>(p)->memberFxn(m); }},
#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn) \
  {msgtype, ctrname, [](CNotifyPump* p, TNotifyUI& m) { static_cast<DuiMapClass*>(p)->memberFxn(m); }},
#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)
#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) \
  DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)
#define DUI_ON_KILLFOCUS_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_KILLFOCUS, ctrname, memberFxn)
#define DUI_ON_MENU_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_MENU, ctrname, memberFxn)
#define DUI_ON_TIMER() DUI_ON_MSGTYPE(DUI_MSGTYPE_TIMER, OnTimer)
#define DUI_END_MESSAGE_MAP()                          \
  {nullptr, nullptr, nullptr}                          \
  };                                                   \
  static const DUI_MSGMAP duiMap = {duiBaseMap, duiEntries}; \
  return &duiMap;                                      \
  }
