#include "experiment/RunSlots.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

SharedSlots::SharedSlots(std::size_t window, std::size_t workers)
    : window_(window),
      workers_(workers),
      takenOffset_(roundUp(sizeof(Header))),
      slotsOffset_(roundUp(takenOffset_ + workers * sizeof(std::atomic<long long>))),
      bytes_(slotsOffset_ + window * sizeof(Slot)) {
    void* memory =
        ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return;
    base_ = static_cast<unsigned char*>(memory);
    header_ = new (base_) Header;
    for (std::size_t w = 0; w < workers; ++w)
        new (&taken(w)) std::atomic<long long>(-1);
    for (std::size_t i = 0; i < window; ++i)
        new (&slot(i)) Slot;
}

SharedSlots::~SharedSlots() {
    if (base_ != nullptr)
        ::munmap(base_, bytes_);
}

void finishSlot(Slot& slot, const std::string& summary, const std::vector<std::string>& messages,
                bool failed, bool readerGone) {
    std::string text = summary + "\n";
    for (const std::string& message : messages)
        text += message + "\n";
    text.resize(std::min(text.size(), sizeof slot.report - 1));
    std::memcpy(slot.report, text.c_str(), text.size() + 1);
    slot.failed = failed ? 1 : 0;
    slot.readerGone = readerGone ? 1 : 0;
    slot.state.store(slotFinished, std::memory_order_release);
}

RunReport reportOf(const Slot& slot) {
    RunReport report;
    const std::string text = slot.report;
    const std::string::size_type end = text.find('\n');
    report.summary = text.substr(0, end);
    for (std::string::size_type from = end + 1; end != std::string::npos && from < text.size();) {
        const std::string::size_type to = text.find('\n', from);
        report.messages.push_back(text.substr(from, to - from));
        from = to == std::string::npos ? text.size() : to + 1;
    }
    report.result = slot.result;
    report.failed = slot.failed != 0;
    report.readerGone = slot.readerGone != 0;
    return report;
}

RunWork workOf(Slot& slot) {
    RunWork work;
    work.steps = slot.steps;
    work.dt = slot.dt;
    work.finished = slot.state.load(std::memory_order_acquire) == slotFinished;
    work.started = true;
    work.stepsDone = slot.progress.stepsDone.load(std::memory_order_relaxed);
    work.agents = slot.progress.agents.load(std::memory_order_relaxed);
    work.agentSteps = slot.progress.agentSteps.load(std::memory_order_relaxed);
    return work;
}
