/*
 * Runs a one-shot task on a shared Clock and reschedules it on each kick, so `expired` fires only
 * after a full quiet limit. The clock is held weakly: once it is gone, start() arms nothing and
 * stop() just forgets the task id.
 */
#include "runtime/utils/IdleWatch.h"

namespace flash::utils {

IdleWatch::IdleWatch(const std::shared_ptr<Clock>& clock, qint64 limitMs, std::function<void()> expired)
    : clock_(clock), limitMs_(limitMs), expired_(std::move(expired))
{
}

IdleWatch::~IdleWatch()
{
  stop();
}

void IdleWatch::start()
{
  stop();
  if (const std::shared_ptr<Clock> clock = clock_.lock()) {
    pending_ = clock->schedule(limitMs_, [this] {
      // Cleared first, so the handler sees the watch unarmed and can start it again.
      pending_ = 0;
      // The handler may destroy this watch: nothing of it is touched afterwards.
      const std::function<void()> expired = expired_;
      expired();
    });
  }
}

void IdleWatch::kick()
{
  if (armed()) {
    start();
  }
}

void IdleWatch::stop()
{
  if (pending_ == 0) {
    return;
  }
  if (const std::shared_ptr<Clock> clock = clock_.lock()) {
    clock->cancel(pending_);
  }
  pending_ = 0;
}

}  // namespace flash::utils
