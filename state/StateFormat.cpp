#include "state/StateFormat.h"

#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "agents/Human.h"
#include "agents/ModelParamCheck.h"
#include "agents/ModelParamTable.h"
#include "agents/World.h"
#include "agents/Zombie.h"
#include "run/StepPlan.h"

namespace {

constexpr char magic[8] = {'D', 'R', 'E', 'A', 'D', 'M', 'O', 'R'};
constexpr std::uint32_t noTarget = 0xffffffffu;
constexpr std::uint8_t humanClass = 0;
constexpr std::uint8_t zombieClass = 1;
constexpr std::uint8_t largestWinner = 3;

class Writer {
public:
    explicit Writer(std::vector<unsigned char>& out) : out_(out) {}

    void bytes(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            out_.push_back(static_cast<unsigned char>(data[i]));
    }
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void vector(const Vector3& v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }

private:
    std::vector<unsigned char>& out_;
};

// Reads what the size checks up front have shown to be there.
class Reader {
public:
    explicit Reader(const unsigned char* data) : p_(data) {}

    std::uint8_t u8() { return *p_++; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(*p_++) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(*p_++) << (8 * i);
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() {
        const std::uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64() {
        const std::uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    Vector3 vector() {
        const float x = f32();
        const float y = f32();
        const float z = f32();
        return Vector3(x, y, z);
    }

private:
    const unsigned char* p_;
};

void writeRun(Writer& w, const SavedRun& run, std::uint64_t agents) {
    w.u32(run.seed);
    w.i32(run.width);
    w.i32(run.height);
    w.i32(run.zombies);
    w.i32(run.humans);
    w.u8(run.winner);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.f64(run.dt);
    w.f64(run.decidedAt);
    w.u64(run.maxAgents);
    w.u64(run.steps);
    w.u64(run.randomDraws);
    w.u64(agents);
}

void writeParams(Writer& w, const ModelParams& params) {
    for (const ModelParamInfo& info : modelParamTable())
        w.f32(info.get(params));
}

ModelParams readParams(Reader& r) {
    ModelParams params;
    for (const ModelParamInfo& info : modelParamTable())
        info.set(params, r.f32());
    return params;
}

void writeAgent(Writer& w, const Agent& agent, std::uint32_t target) {
    const auto* human = dynamic_cast<const Human*>(&agent);
    const auto* zombie = dynamic_cast<const Zombie*>(&agent);
    if (human == nullptr && zombie == nullptr)
        throw std::invalid_argument("a state holds only humans and zombies");
    w.u8(human != nullptr ? humanClass : zombieClass);
    w.u8(agent.alive ? 1 : 0);
    w.u8(agent.fleeing ? 1 : 0);
    w.u8(0);
    w.i32(agent.kind);
    w.i32(human != nullptr ? human->gender : 0);
    w.u32(target);
    w.vector(agent.position);
    w.vector(agent.heading);
    w.vector(agent.colour);
    w.f32(agent.timer);
    w.f32(agent.health);
    w.f32(agent.speed);
    w.f32(agent.strength);
    w.f32(human != nullptr ? human->courage : zombie->hunger);
    w.f32(human != nullptr ? human->hornyness : 0.0f);
}

std::string checkRun(const SavedRun& run) {
    if (run.winner > largestWinner)
        return "unknown winner " + std::to_string(run.winner);
    // As the command line takes a step: the simulation advances by its single-precision
    // value, which must be a positive finite number.
    const float step = simulationStep(run.dt);
    if (!(run.dt > 0.0) || !std::isfinite(run.dt) || !(step > 0.0f) || !std::isfinite(step))
        return "the time step is not a usable positive number";
    if (run.width < 1 || run.height < 1)
        return "the field is empty";
    if (run.zombies < 0 || run.humans < 0)
        return "a negative starting population";
    // --max-agents takes 1 to the largest long long, and no less than the starting population.
    const auto largestLimit = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
    if (run.maxAgents < 1 || run.maxAgents > largestLimit)
        return "an agent limit no run may have (" + std::to_string(run.maxAgents) + ")";
    const auto starting = static_cast<std::uint64_t>(run.zombies) + static_cast<std::uint64_t>(run.humans);
    if (starting > run.maxAgents)
        return "a starting population above its agent limit";
    if (!std::isfinite(run.decidedAt) || run.decidedAt < 0.0)
        return "the time of the decision is not a time";
    return "";
}

// The decided winner, held to the agents: a side that has won is not contradicted by what
// lives (as decideWinner tells it), and the list still holds the starting population, whose
// records stay in it dead or alive. The problem, or an empty string.
std::string checkAgainstAgents(const SavedRun& run, const World& world) {
    long long humanRecords = 0, zombieRecords = 0;
    long long livingHumans = 0, livingZombies = 0, awaitingRising = 0;
    for (const Agent* agent : world) {
        if (dynamic_cast<const Human*>(agent) != nullptr) {
            ++humanRecords;
            livingHumans += agent->alive ? 1 : 0;
            awaitingRising += !agent->alive && agent->kind == humanKind ? 1 : 0;
        } else {
            ++zombieRecords;
            livingZombies += agent->alive ? 1 : 0;
        }
    }
    if (humanRecords < run.humans || zombieRecords < run.zombies)
        return "fewer agents than its starting population";
    const bool zombiesToCome = livingZombies > 0 || awaitingRising > 0;
    switch (run.winner) {
        case 1:
            if (zombiesToCome)
                return "a win of the humans with zombies living or to rise";
            break;
        case 2:
            if (livingHumans > 0)
                return "a win of the zombies with " + std::to_string(livingHumans) +
                       " living humans";
            break;
        case 3:
            if (livingHumans > 0 || zombiesToCome)
                return "a run that nobody won with agents living or to rise";
            break;
        default:
            break;
    }
    return "";
}

// One agent record, checked; its target is left to the caller.
std::unique_ptr<Agent> readAgent(Reader& r, std::uint32_t& target, std::string& problem) {
    const std::uint8_t agentClass = r.u8();
    const std::uint8_t alive = r.u8();
    const std::uint8_t fleeing = r.u8();
    const std::uint8_t zero = r.u8();
    const std::int32_t kind = r.i32();
    const std::int32_t gender = r.i32();
    target = r.u32();
    const Vector3 position = r.vector();
    const Vector3 heading = r.vector();
    const Vector3 colour = r.vector();
    const float timer = r.f32();
    const float health = r.f32();
    const float speed = r.f32();
    const float strength = r.f32();
    const float first = r.f32();
    const float second = r.f32();

    if (agentClass > zombieClass || alive > 1 || fleeing > 1 || zero != 0) {
        problem = "an agent record is damaged";
        return nullptr;
    }
    if (kind != humanKind && kind != zombieKind) {
        problem = "an agent of unknown kind " + std::to_string(kind);
        return nullptr;
    }
    if (agentClass == humanClass ? (gender != 0 && gender != 1)
                                 : (gender != 0 || second != 0.0f || kind != zombieKind)) {
        problem = "an agent record is damaged";
        return nullptr;
    }
    std::unique_ptr<Agent> agent;
    if (agentClass == humanClass) {
        agent = std::make_unique<Human>(gender, first, second, position, heading, health, speed,
                                        strength);
    } else {
        agent = std::make_unique<Zombie>(first, position, heading, health, speed, strength);
    }
    agent->kind = kind;
    agent->timer = timer;
    agent->alive = alive == 1;
    agent->fleeing = fleeing == 1;
    agent->colour = colour;
    return agent;
}

}  // namespace

std::vector<unsigned char> encodeState(const SavedRun& run, const World& world) {
    std::unordered_map<const Agent*, std::uint32_t> places;
    places.reserve(world.size());
    std::uint32_t place = 0;
    for (const Agent* agent : world)
        places.emplace(agent, place++);

    std::vector<unsigned char> out;
    out.reserve(stateHeaderBytes + stateRunBytes + stateParamsBytes +
                world.size() * stateAgentBytes + stateTrailerBytes);
    Writer w(out);
    w.bytes(magic, sizeof magic);
    w.u32(stateVersion);
    w.u32(0);
    w.u64(stateRunBytes + stateParamsBytes + world.size() * stateAgentBytes);
    writeRun(w, run, world.size());
    writeParams(w, run.params);
    for (const Agent* agent : world) {
        std::uint32_t target = noTarget;
        if (agent->target != nullptr) {
            const auto found = places.find(agent->target);
            if (found == places.end())
                throw std::invalid_argument("an agent's target is not in its world");
            target = found->second;
        }
        writeAgent(w, *agent, target);
    }
    w.u64(XXH64(out.data() + stateHeaderBytes, out.size() - stateHeaderBytes, 0));
    return out;
}

Problem stateHeaderProblem(const unsigned char* data, std::size_t available,
                           std::uint64_t fileSize) {
    if (available < sizeof magic || std::memcmp(data, magic, sizeof magic) != 0)
        return "not a dreadmoor state file";
    if (available < stateHeaderBytes)
        return "the state file is cut short";
    Reader header(data + sizeof magic);
    const std::uint32_t version = header.u32();
    if (version != 1 && version != stateVersion) {
        return "a state file of version " + std::to_string(version) +
               "; this program reads versions 1 and " + std::to_string(stateVersion);
    }
    if (header.u32() != 0)
        return "the state file's header is damaged";
    const std::uint64_t bodySize = header.u64();
    if (fileSize < stateHeaderBytes + stateTrailerBytes ||
        bodySize != fileSize - stateHeaderBytes - stateTrailerBytes)
        return "the state file is cut short or has bytes to spare";
    // Version 1 came before the model's parameters could change: its runs have the defaults.
    if (bodySize < stateRunBytes + (version == 1 ? 0 : stateParamsBytes))
        return "the state file is cut short";
    return "";
}

Problem decodeState(const unsigned char* data, std::size_t size, SavedRun& run, World& world) {
    if (Problem problem = stateHeaderProblem(data, size, size))
        return problem;
    Reader header(data + sizeof magic);
    const std::uint32_t version = header.u32();
    const std::size_t runBytes = stateRunBytes + (version == 1 ? 0 : stateParamsBytes);
    header.u32();  // reserved, 0 as checked
    const std::uint64_t bodySize = header.u64();
    const unsigned char* body = data + stateHeaderBytes;
    if (Reader(body + bodySize).u64() != XXH64(body, bodySize, 0))
        return "the state file is damaged (its checksum does not match)";

    Reader r(body);
    SavedRun read;
    read.seed = r.u32();
    read.width = r.i32();
    read.height = r.i32();
    read.zombies = r.i32();
    read.humans = r.i32();
    read.winner = r.u8();
    const std::uint8_t pad[3] = {r.u8(), r.u8(), r.u8()};
    read.dt = r.f64();
    read.decidedAt = r.f64();
    read.maxAgents = r.u64();
    read.steps = r.u64();
    read.randomDraws = r.u64();
    const std::uint64_t count = r.u64();
    if (version != 1)
        read.params = readParams(r);
    if (pad[0] != 0 || pad[1] != 0 || pad[2] != 0)
        return "the state file's run record is damaged";
    if (const std::string problem = checkRun(read); !problem.empty())
        return "the state file holds " + problem;
    if (const Problem problem = modelParamProblem(read.params))
        return "the state file holds parameters no run may have: " + problem.text();
    if (count >= noTarget || count != (bodySize - runBytes) / stateAgentBytes ||
        (bodySize - runBytes) % stateAgentBytes != 0) {
        return "the state file's agent count does not fit its size";
    }

    World loaded;
    std::vector<Agent*> agents;
    std::vector<std::uint32_t> targets;
    agents.reserve(count);
    targets.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t target = noTarget;
        std::string problem;
        std::unique_ptr<Agent> agent = readAgent(r, target, problem);
        if (agent == nullptr)
            return "the state file holds " + problem + " (agent " + std::to_string(i) + ")";
        if (target != noTarget && target >= count) {
            return "the state file holds a target outside the list (agent " + std::to_string(i) +
                   ")";
        }
        loaded.push_back(agent.release());
        agents.push_back(loaded.back());
        targets.push_back(target);
    }
    for (std::size_t i = 0; i < agents.size(); ++i)
        agents[i]->target = targets[i] == noTarget ? nullptr : agents[targets[i]];

    if (const std::string problem = checkAgainstAgents(read, loaded); !problem.empty())
        return "the state file holds " + problem;

    run = read;
    world.splice(world.end(), loaded);
    return "";
}
