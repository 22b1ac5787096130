#pragma once

#include <vector>

#include "agents/Canvas.h"
#include "math/Vector3.h"

// A canvas that keeps every call an agent makes on it, in order. It installs itself as the
// current canvas for its lifetime and puts the previous one back afterwards.
class RecordingCanvas : public Canvas {
public:
    enum class Op { colour, quad, line };

    struct Call {
        Op op;
        // The colour; the four corners in the order given; or the two ends of the line.
        std::vector<Vector3> points;
    };

    RecordingCanvas() : previous_(currentCanvas()) { setCanvas(this); }
    ~RecordingCanvas() override { setCanvas(previous_); }
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    void setColour(const Vector3& rgb) override { calls.push_back({Op::colour, {rgb}}); }
    void fillQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) override {
        calls.push_back({Op::quad, {a, b, c, d}});
    }
    void line(const Vector3& from, const Vector3& to) override {
        calls.push_back({Op::line, {from, to}});
    }

    std::vector<Call> only(Op op) const {
        std::vector<Call> picked;
        for (const Call& call : calls) {
            if (call.op == op)
                picked.push_back(call);
        }
        return picked;
    }

    std::vector<Call> calls;

private:
    Canvas* previous_;
};
