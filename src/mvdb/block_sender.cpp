/*
 * Runs one job at a time on a worker thread that starts with the first job. Start stores the job
 * under the mutex and sets running_. Loop runs the job outside the lock, records what it threw and
 * clears running_. Wait blocks until running_ is false and returns that exception.
 */
#include "mvdb/block_sender.h"

#include <stdexcept>
#include <utility>

namespace MVDB {

// A job already running finishes first, because Loop checks stopping_ only while waiting.
BlockSender::~BlockSender() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BlockSender::Start(std::function<void()> job) {
  if (busy_) throw std::logic_error("BlockSender::Start while a block is on its way");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = std::move(job);
    error_ = nullptr;
    running_ = true;
  }
  busy_ = true;
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  changed_.notify_all();
}

std::exception_ptr BlockSender::Wait() {
  if (!busy_) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !running_; });
  busy_ = false;
  return std::exchange(error_, nullptr);
}

void BlockSender::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || (running_ && job_); });
    if (stopping_) return;
    std::function<void()> job = std::move(job_);
    job_ = nullptr;
    lock.unlock();
    std::exception_ptr error;
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace MVDB
