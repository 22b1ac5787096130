#include "experiment/RowGrammar.h"

#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "output/csv/EventsCsv.h"
#include "platform/MessageText.h"

namespace {

using Grammar = std::function<bool(const std::string&)>;

// A count: digits, no sign and no leading zero.
bool whole(const std::string& text) {
    return !text.empty() && text.size() <= 18 && (text[0] != '0' || text.size() == 1) &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// printf's %.6f of a number: an optional minus, a whole part, a point and six digits; inf
// and nan as printf spells them.
bool fixed6(const std::string& text) {
    const std::string number = text.compare(0, 1, "-") == 0 ? text.substr(1) : text;
    if (number == "inf" || number == "nan")
        return true;
    const std::string::size_type point = number.find('.');
    return point != std::string::npos && whole(number.substr(0, point)) &&
           number.size() - point == 7 &&
           number.find_first_not_of("0123456789", point + 1) == std::string::npos;
}

bool fixed6OrEmpty(const std::string& text) {
    return text.empty() || fixed6(text);
}

// One value per generation, joined by ';'; no generation at all is an empty field.
Grammar listOf(Grammar item) {
    return [item](const std::string& text) {
        if (text.empty())
            return true;
        std::string::size_type from = 0;
        for (;;) {
            const std::string::size_type at = text.find(';', from);
            if (!item(text.substr(from, at == std::string::npos ? std::string::npos : at - from)))
                return false;
            if (at == std::string::npos)
                return true;
            from = at + 1;
        }
    };
}

struct Column {
    Grammar grammar;
    const char* what;
};

const std::unordered_map<std::string, Column>& columns() {
    static const std::unordered_map<std::string, Column> table = [] {
        const Column count{whole, "a count"};
        const Column seconds{fixed6, "a time in seconds with six decimals"};
        const Column measure{fixed6OrEmpty, "a measure with six decimals, or empty"};
        std::unordered_map<std::string, Column> made;
        for (const char* name :
             {"agents", "living_humans_gender0", "living_humans_gender1", "living_zombies",
              "dead_awaiting_rising", "births", "risings", "human_deaths", "zombie_deaths",
              "largest_list", "r_index_active", "generation_pairs", "generation_pairs_open",
              "generation_pairs_undefined", "serial_pairs", "serial_pairs_open",
              "serial_pairs_undefined", "infections", "starting_humans_infected",
              "humans_ever_alive", "peak_tied_bins", "growth_infections"})
            made[name] = count;
        made["time_s"] = seconds;
        made["decided_at_s"] = {fixed6OrEmpty, "a time in seconds with six decimals, or empty"};
        for (const char* name :
             {"r_index", "r0_mass_action", "r_wallinga_lipsitch", "generation_interval_s",
              "generation_interval_sd_s", "generation_interval_q1_s",
              "generation_interval_median_s", "generation_interval_q3_s", "serial_interval_s",
              "serial_interval_sd_s", "serial_interval_q1_s", "serial_interval_median_s",
              "serial_interval_q3_s", "attack_rate", "attack_rate_all", "peak_time_s",
              "peak_incidence_per_s", "peak_window_s", "growth_rate_per_s", "doubling_time_s",
              "growth_start_s", "growth_end_s"})
            made[name] = measure;
        // An interval's ends; the upper one unbounded where nobody was destroyed.
        for (const char* name : {"r0_mass_action_low", "r0_mass_action_high"})
            made[name] = {[](const std::string& text) { return text == "inf" || fixed6OrEmpty(text); },
                          "a measure with six decimals, inf or empty"};
        // A note is words, one field: no comma, quote or line break.
        for (const char* name : {"r0_mass_action_note", "r_wallinga_lipsitch_note", "growth_note"})
            made[name] = {[](const std::string& text) {
                              return text.find_first_of(",\"\r\n") == std::string::npos;
                          },
                          "a note without commas or quotes"};
        made["r_by_generation"] = {listOf(fixed6OrEmpty),
                                   "measures with six decimals (or empty) joined by ;"};
        for (const char* name : {"zombies_by_generation", "open_by_generation"})
            made[name] = {listOf(whole), "counts joined by ;"};
        return made;
    }();
    return table;
}

// The kind of event that the tables name so; false for a name they never write.
bool eventKindNamed(const std::string& name, AgentEventKind& kind) {
    for (const AgentEventKind one : {AgentEventKind::infection, AgentEventKind::rising,
                                     AgentEventKind::birth, AgentEventKind::zombieDeath}) {
        if (name == eventName(one)) {
            kind = one;
            return true;
        }
    }
    return false;
}

}  // namespace

Problem fieldProblem(const std::string& column, const std::string& field) {
    const auto found = columns().find(column);
    if (found == columns().end() || found->second.grammar(field))
        return "";
    return "column " + column + ": " + quotedValue(field) + " is not " + found->second.what;
}

bool noMeasures(const std::vector<std::string>& fields, std::size_t from) {
    for (std::size_t i = from; i < fields.size(); ++i) {
        if (!fields[i].empty())
            return false;
    }
    return true;
}

Problem readEventFields(const std::vector<std::string>& fields, std::size_t from, double dt,
                        RunEvent& event) {
    const std::vector<std::string> names = eventsSchema().columns();
    if (fields.size() != from + names.size())
        return "not an event row";
    const std::string& kind = fields[from + 2];
    if (!eventKindNamed(kind, event.kind))
        return "column event: " + quotedValue(kind) +
               " is not an event (infection, rising, birth, zombie_death)";
    for (const std::size_t i : {std::size_t{0}, std::size_t{3}, std::size_t{4}}) {
        if (!whole(fields[from + i]))
            return "column " + names[i] + ": " + quotedValue(fields[from + i]) + " is not " +
                   (i == 0 ? "a step" : "an agent's place");
    }
    event.step = std::strtoll(fields[from].c_str(), nullptr, 10);
    event.time = static_cast<double>(event.step) * dt;
    event.agent = static_cast<std::uint32_t>(std::strtoul(fields[from + 3].c_str(), nullptr, 10));
    event.other = static_cast<std::uint32_t>(std::strtoul(fields[from + 4].c_str(), nullptr, 10));
    event.x = std::strtof(fields[from + 5].c_str(), nullptr);
    event.y = std::strtof(fields[from + 6].c_str(), nullptr);
    // What the program writes for the event read back, or a field that is not its own.
    const std::vector<std::string> written = splitFields(eventRow(event));
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string expected = written[i];
        if (i + 1 == names.size() && !expected.empty() && expected.back() == '\n')
            expected.pop_back();
        if (fields[from + i] != expected)
            return "column " + names[i] + ": " + quotedValue(fields[from + i]) +
                   " is not what the run writes for its event (" + quotedValue(expected) + ")";
    }
    return "";
}
