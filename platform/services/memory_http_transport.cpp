/*
 * Holds requests in memory and answers them from Poll. Start files each request twice: in a
 * permanent list that gives it its index, and in a waiting list that Poll empties. A reply from
 * Respond is parked on the waiting entry until a poll in a later frame delivers it.
 */
#include "platform/services/memory_http_transport.h"

#include <utility>

#include "platform/core/engine.h"

namespace platform {

namespace {
// Frame 0 also stands for no engine, and Poll then skips its frame check.
uint64_t CurrentFrame() {
  Engine* engine = Engine::TryGet();
  return engine ? engine->TimeData().frameCount : 0;
}
}  // namespace

MemoryHttpTransport::~MemoryHttpTransport() {
  // Moved out first, so a callback that touches waiting_ cannot disturb this loop.
  auto waiting = std::move(waiting_);
  for (auto& w : waiting) w.op->FailWithoutReply("cancelled: the HTTP client shut down");
}

bool MemoryHttpTransport::Respond(size_t index, Reply reply) {
  if (index >= received_.size()) return false;
  for (auto& w : waiting_) {
    if (w.op != received_[index]) continue;
    if (w.op->IsDone()) return false;
    // A second call before the poll replaces the first reply.
    w.reply = std::move(reply);
    return true;
  }
  return false;
}

void MemoryHttpTransport::Start(std::shared_ptr<HttpOperation> operation) {
  // Ignored operations take no index in received_.
  if (!operation || operation->IsDone()) return;
  received_.push_back(operation);
  waiting_.push_back({std::move(operation), CurrentFrame(), std::nullopt});
}

void MemoryHttpTransport::Poll() {
  ++pollCount_;
  const uint64_t frame = CurrentFrame();
  // Answers are collected first: a completion callback may send the next request, which must wait.
  std::vector<std::pair<std::shared_ptr<HttpOperation>, Reply>> answers;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->op->IsDone()) {  // aborted
      it = waiting_.erase(it);
      continue;
    }
    // Never in the frame it was sent (without an engine, any later poll will do).
    const bool mayAnswer = frame == 0 || frame > it->startFrame;
    // A reply set by hand wins over the handler; with neither, the request keeps waiting.
    if (mayAnswer && !it->reply && handler_) it->reply = handler_(it->op->Request());
    if (mayAnswer && it->reply) {
      answers.emplace_back(std::move(it->op), std::move(*it->reply));
      it = waiting_.erase(it);
      continue;
    }
    ++it;
  }
  for (auto& [op, reply] : answers) {
    if (!reply.networkError.empty())
      op->FailWithoutReply(std::move(reply.networkError));
    else
      op->FinishWithReply(reply.status, std::move(reply.body));
  }
}

size_t MemoryHttpTransport::ActiveCount() const {
  size_t n = 0;
  // Aborted requests stay in the list until the next Poll, so they are left out here.
  for (const auto& w : waiting_)
    if (!w.op->IsDone()) ++n;
  return n;
}

}  // namespace platform
