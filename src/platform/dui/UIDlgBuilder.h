#pragma once
// CDialogBuilder builds a control tree from a layout file (UTF-8 XML) below
// the resource path, or from a res.xml name ("XML_MAIN"), or from XML text.
// Tags are created by the control factory (the standard controls and the
// registered classes) and then by the builder callback; an unknown tag is
// logged and left out with its children.
#include <functional>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "platform/dui/UIControl.h"

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

using CreateClass = CControlUI* (*)();

// The process's table of control classes by tag name (compared without
// regard to case). The standard controls are in it from the start.
class CControlFactory {
 public:
  static CControlFactory* GetInstance();
  CControlUI* CreateControl(CDuiString strClassName) const;
  // The factory function of a tag, or null.
  CreateClass FindCreator(const char* tag) const;
  void RegistControl(CDuiString strClassName, CreateClass pFunc);
  bool IsRegistered(const CDuiString& strClassName) const;

 private:
  CControlFactory();
  std::unordered_map<std::string, CreateClass, dui::StringViewHash, std::equal_to<>> m_mapControl;  // lower case
};

// Registers a class whose tag is its class name: REGIST_DUICONTROL(CMyUI).
#define DECLARE_DUICONTROL(class_name) \
 public:                               \
  static CControlUI* CreateControl() { return new class_name; }
#define REGIST_DUICONTROL(class_name) \
  CControlFactory::GetInstance()->RegistControl(L## #class_name, &class_name::CreateControl)

class CDialogBuilder {
 public:
  CDialogBuilder() = default;

  // `xml`: a res.xml name, a file below the resource path, or XML text
  // (starting with '<'). `type` is the resource type (unused for files).
  CControlUI* Create(const CDuiString& xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // Builds again from the last loaded document.
  CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                     CControlUI* pParent = nullptr);

  // Problems of the last build, one line each ("" when none).
  CDuiString GetLastErrorMessage() const;
  const std::vector<CDuiString>& GetErrors() const { return m_errors; }
  void SetInstance(void* /*instance*/) {}

 private:
  struct Document;
  bool Load(const CDuiString& xml, std::string* text, std::string* where);
  CControlUI* BuildText(const std::string& text, const std::string& where, IDialogBuilderCallback* pCallback,
                        CPaintManagerUI* pManager, CControlUI* pParent, int depth);
  void Error(const std::string& utf8);

  std::string m_text;  // the last document
  std::string m_where;
  std::vector<CDuiString> m_errors;
  friend struct BuilderImpl;
};
