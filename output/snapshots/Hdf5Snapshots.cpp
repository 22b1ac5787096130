#include "output/snapshots/Hdf5Snapshots.h"

#include <hdf5.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/snapshots/OwnedAgentColumns.h"
#include "platform/Replacement.h"

namespace {

// Rows a chunk holds: large enough for the compression to work on, small enough that a run
// of a few agents does not make a file of mostly empty chunks.
constexpr hsize_t chunkRows = 16384;

// HDF5 1.10 cannot close a file once writing its metadata has failed (a full disk): the close
// fails, the file stays among the library's open ones, and the library's own exit handler,
// closing it again, crashes. The program closes every file it made itself, so the library is
// kept from closing anything at exit: a file given up that way is then only memory and a
// descriptor that the exit frees, its temporary name already gone. Before any other call.
void keepHdf5FromClosingAtExit() {
    static const bool kept = H5dont_atexit() >= 0;
    (void)kept;
}

// The system's reason for the failure of the last HDF5 call, as its file driver put it in
// the error stack ("error message = 'No space left on device'"); empty when it gave none.
std::string systemReason() {
    std::string reason;
    const auto look = [](unsigned, const H5E_error2_t* error, void* found) -> herr_t {
        const std::string description = error->desc != nullptr ? error->desc : "";
        const std::string lead = "error message = '";
        const std::size_t at = description.find(lead);
        const std::size_t end = description.find('\'', at + lead.size());
        if (at == std::string::npos || end == std::string::npos)
            return 0;
        *static_cast<std::string*>(found) = description.substr(at + lead.size(),
                                                                end - at - lead.size());
        return 1;
    };
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, look, &reason);
    return reason;
}

class Hdf5File : public AgentSnapshots {
public:
    explicit Hdf5File(const std::string& path)
        : path_(path), replacement_(Replacement::partial(path)) {
        if (replacement_.fd() < 0) {
            error_ = replacement_.error().text();
            return;
        }
        keepHdf5FromClosingAtExit();
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        // The datasets in the CSV's order for a reader that iterates by creation order (the C
        // API's H5_INDEX_CRT_ORDER, h5dump --sort_by=creation_order), not by name.
        const hid_t creation = H5Pcreate(H5P_FILE_CREATE);
        H5Pset_link_creation_order(creation, H5P_CRT_ORDER_TRACKED | H5P_CRT_ORDER_INDEXED);
        file_ = H5Fcreate(replacement_.temporary().c_str(), H5F_ACC_TRUNC, creation, H5P_DEFAULT);
        H5Pclose(creation);
        if (file_ < 0) {
            fail("HDF5 cannot make the file");
            return;
        }
        const hid_t types[snapshotColumnCount] = {
            H5T_NATIVE_INT64, H5T_NATIVE_DOUBLE, H5T_NATIVE_UINT32, H5T_NATIVE_UINT8,
            H5T_NATIVE_INT32, H5T_NATIVE_INT32,  H5T_NATIVE_UINT8,  H5T_NATIVE_FLOAT,  H5T_NATIVE_FLOAT,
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
                fail("HDF5 cannot make its datasets");
        }
        H5Pclose(properties);
        H5Sclose(space);
    }

    ~Hdf5File() override {
        close();
        if (!committed_)
            replacement_.abandon();
    }

    Problem add(const World& world, long long step, double time) override {
        if (!error_.empty())
            return error_;
        const OwnedAgentColumns columns(world);
        const AgentColumns& c = *columns;
        const std::size_t n = columns.size();
        const std::vector<std::int64_t> steps(n, step);
        // The time the CSV holds, so that the two formats read back alike; step is exact.
        const std::vector<double> times(n, std::strtod(snapshotTimeText(time).c_str(), nullptr));
        std::vector<std::uint32_t> places(n);
        std::vector<std::uint8_t> alive(n);
        for (std::size_t i = 0; i < n; ++i) {
            places[i] = static_cast<std::uint32_t>(i);
            alive[i] = c.alive[i] ? 1 : 0;
        }
        const void* values[snapshotColumnCount] = {
            steps.data(), times.data(), places.data(), c.agentClass, c.kind, c.gender,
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
                fail("HDF5 failed to add a snapshot");
                return error_;
            }
        }
        return {};
    }

    Problem finish() override {
        close();
        if (!error_.empty())
            return error_;
        const Problem committed = replacement_.commit();
        committed_ = !committed;
        if (!committed_)
            error_ = "cannot write " + path_ + ": " + committed.text();
        return error_;
    }

private:
    // The first failure is the one said, with the system's reason where HDF5 has one.
    void fail(const std::string& what) {
        if (error_.empty()) {
            const std::string reason = systemReason();
            error_ = "cannot write " + path_ + ": " + (reason.empty() ? what : reason);
        }
    }

    // Every handle is let go, whatever fails; a failure sets error_.
    void close() {
        for (hid_t& set : sets_) {
            if (set >= 0 && H5Dclose(set) < 0)
                fail("HDF5 could not close it");
            set = -1;
        }
        if (file_ >= 0 && H5Fclose(file_) < 0)
            fail("HDF5 could not close it");
        file_ = -1;
    }

    std::string path_;
    Replacement replacement_;
    hid_t file_ = -1;
    hid_t sets_[snapshotColumnCount] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1};
    hid_t types_[snapshotColumnCount] = {};
    hsize_t rows_ = 0;
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<AgentSnapshots> hdf5Snapshots(const std::string& path) {
    return std::make_unique<Hdf5File>(path);
}
