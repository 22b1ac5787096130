#include "experiment/RunsInOrder.h"

#include <sys/wait.h>

#include <algorithm>

void RunsInOrder::failTables(const std::string& line) {
    events_.message(line);
    tables_ = nullptr;
    batch_.stop.store(true);
    tablesFailed_ = true;
}

void RunsInOrder::workerEnded(pid_t pid, std::size_t w, const std::string& how) {
    SharedSlots& shared = batch_.shared;
    for (std::size_t i = 0; i < shared.window(); ++i) {
        Slot& slot = shared.slot(i);
        const long long run = slot.run.load(std::memory_order_acquire);
        if (run >= static_cast<long long>(reported_) && slot.owner == pid &&
            slot.state != slotFinished)
            finishSlot(slot, "",
                       {runName(batch_, static_cast<std::size_t>(run)) +
                        ": the run's worker process " + how},
                       true);
    }
    const long long taken = shared.taken(w).load();
    if (taken >= static_cast<long long>(reported_) &&
        shared.slotOf(static_cast<std::size_t>(taken)).run.load() != taken)
        orphans_.push_back({static_cast<std::size_t>(taken), how});
}

void RunsInOrder::reportFinished() {
    while (reported_ < batch_.runs && reportNext()) {
        ++reported_;
        batch_.shared.reported().store(reported_, std::memory_order_release);
    }
}

BatchProgress RunsInOrder::progress() {
    BatchProgress now = reportedProgress_;
    SharedSlots& shared = batch_.shared;
    for (std::size_t i = 0; i < shared.window(); ++i) {
        Slot& slot = shared.slot(i);
        const long long run = slot.run.load(std::memory_order_acquire);
        if (run < static_cast<long long>(reported_))
            continue;
        // Begun now, it was counted as not begun with its starting list.
        now.waitingWork -= static_cast<double>(slot.steps) *
                           static_cast<double>(std::max(1LL, slot.startingAgents));
        --now.runs;
        countRun(now, workOf(slot));
    }
    return now;
}

bool RunsInOrder::reportNext() {
    const std::size_t i = reported_;
    const auto run = static_cast<long long>(i);
    const Done done = doneOf(batch_.config, i);
    if (done == Done::inOtherShard)
        return true;
    if (done == Done::doneBefore) {
        if (tables_) {
            if (const Problem problem = tables_->addDone(run))
                failTables(problem.text());
        }
        return true;
    }
    Slot& slot = batch_.shared.slotOf(i);
    if (slot.run.load(std::memory_order_acquire) == run &&
        slot.state.load(std::memory_order_acquire) == slotFinished) {
        const RunReport report = reportOf(slot);
        if (report.readerGone)
            batch_.stop.store(true);
        events_.reported(run, report);
        // A run that ended without its summary left no rows for the tables.
        if (tables_ && !report.summary.empty()) {
            if (const Problem problem = tables_->add(run, slot.result, slot.wallSeconds))
                failTables(problem.text());
        }
        // Reported, it leaves the window: its work moves to the finished.
        reportedProgress_.waitingWork -= static_cast<double>(slot.steps) *
                                         static_cast<double>(std::max(1LL, slot.startingAgents));
        --reportedProgress_.runs;
        countRun(reportedProgress_, workOf(slot));
        return true;
    }
    const auto orphan =
        std::find_if(orphans_.begin(), orphans_.end(), [&](const Orphan& o) { return o.run == i; });
    if (orphan == orphans_.end() && !noWorkerLeft_)
        return false;
    // Begun by none: left out after a stop, else failed.
    RunReport report;
    if (orphan != orphans_.end()) {
        report.messages.push_back(runName(batch_, i) + ": the run's worker process " + orphan->how);
        report.failed = true;
    } else if (!batch_.stop.load()) {
        report.messages.push_back(runName(batch_, i) + ": no worker process could run it");
        report.failed = true;
    }
    events_.reported(run, report);
    return true;
}

void reapWorkers(std::vector<pid_t>& workers, RunsInOrder& inOrder) {
    for (std::size_t w = 0; w < workers.size(); ++w) {
        if (workers[w] <= 0)
            continue;
        int status = 0;
        const pid_t pid = ::waitpid(workers[w], &status, WNOHANG);
        if (pid == 0)
            continue;
        if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            const std::string how = pid > 0 && WIFSIGNALED(status)
                                        ? "ended by signal " + std::to_string(WTERMSIG(status))
                                        : "ended abnormally";
            inOrder.workerEnded(workers[w], w, how);
        }
        workers[w] = 0;
    }
    if (std::all_of(workers.begin(), workers.end(), [](pid_t pid) { return pid <= 0; }))
        inOrder.noWorkerLeft();
}
