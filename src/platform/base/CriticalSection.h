#pragma once
// Recursive critical sections, as the program's code locks them.
#include <mutex>

namespace qova {

class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }
  // BasicLockable, so std::lock_guard / std::unique_lock work too.
  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~CriticalSectionLock() { cs_.Leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& cs_;
};

}  // namespace qova

using CRITICAL_SECTION = qova::CriticalSection;
inline void InitializeCriticalSection(qova::CriticalSection*) {}
inline void DeleteCriticalSection(qova::CriticalSection*) {}
inline void EnterCriticalSection(qova::CriticalSection* cs) { cs->Enter(); }
inline void LeaveCriticalSection(qova::CriticalSection* cs) { cs->Leave(); }
