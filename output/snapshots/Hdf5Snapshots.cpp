#include "output/snapshots/Hdf5Snapshots.h"

#include <hdf5.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "output/snapshots/OwnedAgentColumns.h"
#include "platform/Replacement.h"

namespace {

// Rows a chunk holds: large enough for the compression to work on, small enough that a run
// of a few agents does not make a file of mostly empty chunks.
constexpr hsize_t chunkRows = 16384;

class Hdf5File : public AgentSnapshots {
public:
    explicit Hdf5File(const std::string& path)
        : path_(path), replacement_(Replacement::beside(path, ".h5")) {
        if (replacement_.fd() < 0) {
            error_ = "cannot write " + path + ": " + std::strerror(errno);
            return;
        }
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        file_ =
            H5Fcreate(replacement_.temporary().c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        if (file_ < 0) {
            error_ = "cannot write " + path + ": HDF5 cannot make the file";
            return;
        }
        const hid_t types[snapshotColumnCount] = {
            H5T_NATIVE_INT64, H5T_NATIVE_DOUBLE, H5T_NATIVE_UINT32, H5T_NATIVE_UINT8,
            H5T_NATIVE_INT32, H5T_NATIVE_UINT8,  H5T_NATIVE_FLOAT,  H5T_NATIVE_FLOAT,
            H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT,  H5T_NATIVE_FLOAT,  H5T_NATIVE_FLOAT,
            H5T_NATIVE_FLOAT, H5T_NATIVE_FLOAT,  H5T_NATIVE_INT64};
        const hsize_t empty = 0;
        const hsize_t unlimited = H5S_UNLIMITED;
        const hid_t space = H5Screate_simple(1, &empty, &unlimited);
        const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
        H5Pset_chunk(properties, 1, &chunkRows);
        H5Pset_shuffle(properties);
        H5Pset_deflate(properties, 4);
        for (int i = 0; i < snapshotColumnCount; ++i) {
            types_[i] = types[i];
            sets_[i] = H5Dcreate2(file_, snapshotColumns()[i], types[i], space, H5P_DEFAULT,
                                  properties, H5P_DEFAULT);
            if (sets_[i] < 0)
                error_ = "cannot write " + path + ": HDF5 cannot make its datasets";
        }
        H5Pclose(properties);
        H5Sclose(space);
    }

    ~Hdf5File() override {
        close();
        if (!committed_)
            replacement_.abandon();
    }

    bool add(const World& world, long long step, double time) override {
        if (!error_.empty())
            return false;
        const OwnedAgentColumns columns(world);
        const AgentColumns& c = *columns;
        const std::size_t n = columns.size();
        const std::vector<std::int64_t> steps(n, step);
        const std::vector<double> times(n, time);
        std::vector<std::uint32_t> places(n);
        std::vector<std::uint8_t> alive(n);
        for (std::size_t i = 0; i < n; ++i) {
            places[i] = static_cast<std::uint32_t>(i);
            alive[i] = c.alive[i] ? 1 : 0;
        }
        const void* values[snapshotColumnCount] = {
            steps.data(), times.data(), places.data(), c.agentClass, c.kind,
            alive.data(), c.x,          c.y,           c.headingX,   c.headingY,
            c.health,     c.courage,    c.hornyness,   c.hunger,     c.target};
        const hsize_t from = rows_;
        const hsize_t count = n;
        rows_ += n;
        for (int i = 0; i < snapshotColumnCount && n > 0; ++i) {
            const hsize_t size = rows_;
            bool written = H5Dset_extent(sets_[i], &size) >= 0;
            const hid_t file = H5Dget_space(sets_[i]);
            const hid_t memory = H5Screate_simple(1, &count, nullptr);
            written =
                written &&
                H5Sselect_hyperslab(file, H5S_SELECT_SET, &from, nullptr, &count, nullptr) >= 0 &&
                H5Dwrite(sets_[i], types_[i], memory, file, H5P_DEFAULT, values[i]) >= 0;
            H5Sclose(memory);
            H5Sclose(file);
            if (!written) {
                error_ = "cannot write " + path_ + ": HDF5 failed to add a snapshot";
                return false;
            }
        }
        return true;
    }

    bool finish() override {
        const bool closed = close();
        if (!error_.empty())
            return false;
        if (!closed) {
            error_ = "cannot write " + path_ + ": HDF5 could not close it";
            return false;
        }
        const std::string committed = replacement_.commit();
        committed_ = committed.empty();
        if (!committed_)
            error_ = "cannot write " + path_ + ": " + committed;
        return committed_;
    }

private:
    bool close() {
        bool closed = true;
        for (hid_t& set : sets_) {
            if (set >= 0)
                closed = H5Dclose(set) >= 0 && closed;
            set = -1;
        }
        if (file_ >= 0)
            closed = H5Fclose(file_) >= 0 && closed;
        file_ = -1;
        return closed;
    }

    std::string path_;
    Replacement replacement_;
    hid_t file_ = -1;
    hid_t sets_[snapshotColumnCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    hid_t types_[snapshotColumnCount] = {};
    hsize_t rows_ = 0;
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<AgentSnapshots> hdf5Snapshots(const std::string& path) {
    return std::make_unique<Hdf5File>(path);
}
