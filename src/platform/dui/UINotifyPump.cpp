#include "platform/dui/UINotifyPump.h"

#include <cwchar>

#include "platform/dui/UIControl.h"

bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject) {
  if (!pObject || m_VirtualWndMap.count(strName)) return false;
  m_VirtualWndMap[strName] = pObject;
  return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName) { return m_VirtualWndMap.erase(strName) > 0; }

const DUI_MSGMAP* CNotifyPump::GetMessageMap() const {
  static const DUI_MSGMAP_ENTRY entries[] = {{nullptr, nullptr, nullptr}};
  static const DUI_MSGMAP map = {nullptr, entries};
  return &map;
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
  CDuiString senderName = msg.pSender ? msg.pSender->GetName() : CDuiString();
  for (const DUI_MSGMAP* map = GetMessageMap(); map; map = map->pBaseMap) {
    for (const DUI_MSGMAP_ENTRY* e = map->lpEntries; e && e->sMsgType; ++e) {
      if (msg.sType != e->sMsgType) continue;
      if (e->sCtrlName && *e->sCtrlName && senderName != e->sCtrlName) continue;
      e->pfn(this, msg);
      return true;
    }
  }
  return false;
}

void CNotifyPump::NotifyPump(TNotifyUI& msg) {
  if (!msg.sVirtualWnd.IsEmpty()) {
    auto it = m_VirtualWndMap.find(msg.sVirtualWnd);
    if (it != m_VirtualWndMap.end() && it->second->LoopDispatch(msg)) return;
  }
  LoopDispatch(msg);
}
