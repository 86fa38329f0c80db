// One block of waiting inserts on its way to the server while the next one is built. Over a
// server a block's round trip is the engine's work plus ours on both ends of the wire; with
// the block in its own thread the client reads and converts the next rows meanwhile.
//
// One job at a time: Start hands it over, Wait blocks until it is done and gives back what
// it threw. The owner never touches the connection between the two.
#ifndef MVDB_BLOCK_SENDER_H_
#define MVDB_BLOCK_SENDER_H_

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace MVDB {

class BlockSender {
 public:
  BlockSender() = default;
  ~BlockSender();
  BlockSender(const BlockSender&) = delete;
  BlockSender& operator=(const BlockSender&) = delete;

  // Runs job in the sender's thread (started on the first job). Only when idle.
  void Start(std::function<void()> job);
  // Whether a job was started and not yet waited for.
  bool Busy() const { return busy_; }
  // Blocks until the job is done; what it threw, or null. Idle afterwards.
  std::exception_ptr Wait();

 private:
  void Loop();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  std::exception_ptr error_;
  bool busy_ = false;  // touched by the owner's thread only
  bool running_ = false;  // a job is handed over and not finished
  bool stopping_ = false;
};

}  // namespace MVDB

#endif  // MVDB_BLOCK_SENDER_H_
