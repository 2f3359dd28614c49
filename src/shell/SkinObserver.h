#pragma once
// The skin-change notification: the chooser broadcasts its choice through
// one process-wide observer to every registered receiver (the main window).
// A receiver unregisters itself when it goes, so the observer never holds a
// receiver that no longer exists.
#include <map>

#include "platform/base/WinTypes.h"
#include "platform/dui/UIlib.h"

struct SkinChangedParam {
  bool bColor = false;  // a colour (true) or a picture (false)
  DWORD bkcolor = 0;    // ARGB
  CDuiString bgimage;   // a skin resource name or a file path
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase;

template <typename ReturnT, typename ParamT>
class ObserverImplBase {
 public:
  virtual ~ObserverImplBase() = default;
  virtual void AddReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
  virtual void RemoveReceiver(ReceiverImplBase<ReturnT, ParamT>* receiver) = 0;
  virtual ReturnT Broadcast(ParamT param) = 0;
  virtual ReturnT Notify(ParamT param) = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImplBase {
 public:
  virtual ~ReceiverImplBase() = default;
  virtual int AddObserver(ObserverImplBase<ReturnT, ParamT>* observer) = 0;
  virtual void RemoveObserver() = 0;
  virtual ReturnT Receive(ParamT param) = 0;
  virtual ReturnT Respond(ParamT param, ObserverImplBase<ReturnT, ParamT>* observer) = 0;
};

template <typename ReturnT, typename ParamT>
class ObserverImpl : public ObserverImplBase<ReturnT, ParamT> {
 public:
  using Receiver = ReceiverImplBase<ReturnT, ParamT>;

  void AddReceiver(Receiver* receiver) override {
    if (!receiver) return;
    receivers_[count_++] = receiver;
    receiver->AddObserver(this);
  }
  void RemoveReceiver(Receiver* receiver) override {
    for (auto it = receivers_.begin(); it != receivers_.end(); ++it) {
      if (it->second == receiver) {
        receivers_.erase(it);
        return;
      }
    }
  }
  // Every receiver's Receive, in registration order.
  ReturnT Broadcast(ParamT param) override {
    const auto receivers = receivers_;  // a receiver may leave meanwhile
    for (const auto& entry : receivers) entry.second->Receive(param);
    return ReturnT();
  }
  ReturnT Notify(ParamT param) override {
    const auto receivers = receivers_;
    for (const auto& entry : receivers) entry.second->Respond(param, this);
    return ReturnT();
  }
  int ReceiverCount() const { return static_cast<int>(receivers_.size()); }

 private:
  std::map<int, Receiver*> receivers_;
  int count_ = 0;
};

template <typename ReturnT, typename ParamT>
class ReceiverImpl : public ReceiverImplBase<ReturnT, ParamT> {
 public:
  using Observer = ObserverImplBase<ReturnT, ParamT>;

  ~ReceiverImpl() override { RemoveObserver(); }

  int AddObserver(Observer* observer) override {
    observers_[count_++] = observer;
    return static_cast<int>(observers_.size());
  }
  void RemoveObserver() override {
    for (const auto& entry : observers_) entry.second->RemoveReceiver(this);
    observers_.clear();
  }
  ReturnT Receive(ParamT) override { return ReturnT(); }
  ReturnT Respond(ParamT, Observer*) override { return ReturnT(); }

 private:
  std::map<int, Observer*> observers_;
  int count_ = 0;
};

using SkinChangedObserver = ObserverImpl<BOOL, SkinChangedParam>;
using SkinChangedReceiver = ReceiverImpl<BOOL, SkinChangedParam>;

// The process-wide skin-change observer, made on first use.
SkinChangedObserver* GetSkinObserver();
