#pragma once

#include "runtime/utils/Clock.h"

#include <functional>
#include <memory>

namespace flash::utils {

// Calls `expired` once `limitMs` of the clock have passed since it was started or last kicked. Time is
// the movie's clock, so a test moves it by hand.
class IdleWatch {
 public:
  IdleWatch(const std::shared_ptr<Clock>& clock, qint64 limitMs, std::function<void()> expired);
  ~IdleWatch();
  IdleWatch(const IdleWatch&) = delete;
  IdleWatch& operator=(const IdleWatch&) = delete;

  // Arms the watch (again) for a whole limit.
  void start();
  // Something arrived: an armed watch starts its limit over.
  void kick();
  void stop();
  bool armed() const { return pending_ != 0; }

 private:
  std::weak_ptr<Clock> clock_;
  qint64 limitMs_;
  std::function<void()> expired_;
  Clock::TaskId pending_ = 0;
};

}  // namespace flash::utils
