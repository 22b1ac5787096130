#include "output/snapshots/AgentSnapshots.h"

#include <cstdio>

#include "agents/World.h"
#include "output/snapshots/Hdf5Snapshots.h"
#include "output/snapshots/OwnedAgentColumns.h"
#include "platform/Files.h"
#include "platform/LineFile.h"

namespace {

class CsvSnapshots : public AgentSnapshots {
public:
    CsvSnapshots(const std::string& path, const std::atomic<bool>* stop) : file_(path, stop) {
        std::string header;
        for (int i = 0; i < snapshotColumnCount; ++i)
            header += std::string(i == 0 ? "" : ",") + snapshotColumns()[i];
        if (file_.writeFirstLine(header + "\n"))
            error_ = file_.error().text();
    }

    Problem add(const World& world, long long step, double time) override {
        if (!error_.empty())
            return error_;
        const OwnedAgentColumns columns(world);
        const AgentColumns& c = *columns;
        std::string rows;
        const std::string timeText = snapshotTimeText(time);
        char line[320];
        for (std::size_t i = 0; i < columns.size(); ++i) {
            std::snprintf(line, sizeof line,
                          "%lld,%s,%zu,%u,%d,%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%lld\n",
                          step, timeText.c_str(), i, static_cast<unsigned>(c.agentClass[i]),
                          c.kind[i],
                          c.gender[i], c.alive[i] ? 1 : 0, double(c.x[i]), double(c.y[i]), double(c.headingX[i]),
                          double(c.headingY[i]), double(c.health[i]), double(c.courage[i]),
                          double(c.hornyness[i]), double(c.hunger[i]),
                          static_cast<long long>(c.target[i]));
            rows += line;
        }
        if (const Problem written = file_.writeLine(rows)) {
            error_ = written.text();
            return written;
        }
        return {};
    }

    Problem finish() override {
        if (const Problem finished = file_.finish(); finished && error_.empty())
            error_ = finished.text();
        return error_;
    }

private:
    LineFile file_;
};

}  // namespace

const char* const* snapshotColumns() {
    static const char* const names[snapshotColumnCount] = {
        "step",      "time_s",    "agent",  "class",     "kind",   "gender", "alive",
        "x",         "y",         "heading_x", "heading_y", "health", "courage", "hornyness",
        "hunger",    "target"};
    return names;
}

std::string snapshotTimeText(double time) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", time);
    return text;
}

bool isHdf5Name(const std::string& path) {
    return path.size() > 3 && endsWith(path, ".h5");
}

std::unique_ptr<AgentSnapshots> agentSnapshotsFor(const std::string& path,
                                                  const std::atomic<bool>* stop) {
    if (isHdf5Name(path))
        return hdf5Snapshots(path);
    return std::make_unique<CsvSnapshots>(path, stop);
}
