#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "experiment/BatchRunner.h"
#include "experiment/BatchWork.h"
#include "experiment/ExperimentTables.h"

// The front end's side of a batch: the finished runs reported in run order, each once every
// run before it is, to the front end and the tables; the workers that end, and the runs they
// leave behind.

// Hands the finished runs to the front end and the tables in run order, until all are in,
// and keeps the count of where the batch stands.
class RunsInOrder {
public:
    RunsInOrder(const Batch& batch, const BatchEvents& events, ExperimentTables* tables,
                const BatchProgress& notBegun)
        : batch_(batch), events_(events), tables_(tables), reportedProgress_(notBegun) {}

    bool allReported() const { return reported_ == batch_.runs; }
    // The tables or the report failed, as line says: the batch stops and writes no more of
    // the tables.
    bool tablesFailed() const { return tablesFailed_; }
    void failTables(const std::string& line);
    ExperimentTables* tables() const { return tables_; }

    // The workers are gone: the runs that none finished are left out once the batch is
    // stopped, and fail otherwise.
    void noWorkerLeft() { noWorkerLeft_ = true; }
    // A worker that ended abnormally: the run it was running fails, and so does the run it
    // had taken but not begun, which no other worker will take.
    void workerEnded(pid_t pid, std::size_t w, const std::string& how);

    // Reports every finished run whose predecessors are all reported.
    void reportFinished();

    // Where the batch stands: the runs reported and not begun summed up, the window's own.
    BatchProgress progress();

private:
    // Reports run reported_ if it can be: false while it is still to come.
    bool reportNext();

    struct Orphan {
        std::size_t run;
        std::string how;
    };
    const Batch& batch_;
    const BatchEvents& events_;
    ExperimentTables* tables_;
    std::size_t reported_ = 0;
    bool tablesFailed_ = false;
    bool noWorkerLeft_ = false;
    std::vector<Orphan> orphans_;
    BatchProgress reportedProgress_;
};

// Forgets the workers that have ended; the runs of one that ended abnormally fail, and
// once no worker is left, so do the runs that none took.
void reapWorkers(std::vector<pid_t>& workers, RunsInOrder& inOrder);
