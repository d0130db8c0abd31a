// The extension module morv._morv: worlds with their cells as NumPy arrays, the
// fate of a run and the sweep's runs as columns. The package around it
// (morv/__init__.py) adds the files, pandas and Dask.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "persistence/picture_file.hpp"
#include "persistence/sweep_table.hpp"
#include "persistence/world_image.hpp"
#include "platform/host/safe_file.hpp"
#include "platform/pc/run_time.hpp"
#include "platform/pc/screen.hpp"
#include "python/library_sweep.hpp"
#include "python/library_world.hpp"
#include "simulation/named_rules.hpp"
#include "simulation/random_world.hpp"
#include "simulation/rule_notation.hpp"

namespace py = pybind11;

namespace morv::library {

namespace {

using simulation::FieldMax;
using simulation::TypedRules;

// The rules everyone types first: existence 2 3, birth 3 3, military 4, on both sides.
constexpr TypedRules ClassicRules{2, 3, 3, 3, 4, 2, 3, 3, 3, 4};

// The colour numbers of the five cell states on the PC's screen: the field's
// blue, green goods, red bads, white and black military units.
constexpr std::array<int, 5> CellColourNumbers{1, 2, 4, 15, 0};

// The Python object of a world: the world and a lock, so that a step that runs
// without the GIL never meets another call on the same world.
struct PyWorld {
    LibraryWorld world;
    // A mutex can be neither copied nor moved, so worlds are handed about by unique_ptr, and a
    // copy is a new PyWorld built from the LibraryWorld alone, with a free lock of its own.
    std::mutex busy;

    explicit PyWorld(const LibraryWorld& w) : world(w) {}
    explicit PyWorld(const simulation::Field& field) : world(field) {}
    PyWorld(int width, int height, Edges edges, const TypedRules& rules, bool insurrection)
        : world(width, height, edges, rules, insurrection) {}
};

// The world's lock for a call that holds the GIL: when a step has the world, the GIL
// is let go while waiting, so that no thread waits for the world with the GIL in hand
// and the other Python threads go on meanwhile.
std::unique_lock<std::mutex> lockWorld(PyWorld& world) {
    // Tried without waiting first, so that the usual call on an idle world never lets go of the
    // GIL.
    std::unique_lock lock(world.busy, std::try_to_lock);
    if (!lock.owns_lock()) {
        // The GIL must be gone before the blocking lock: a step that owns the world takes the GIL
        // between its pieces, and the two would otherwise wait for each other for good. It is
        // taken back at the end of this block, with the world already locked.
        const py::gil_scoped_release released;
        lock.lock();
    }
    return lock;
}

// None comes back as an empty optional, which leaves the choice to the caller. A value of the
// wrong type is a TypeError in Python, a wrong word a ValueError.
std::optional<Edges> edgesNamed(const py::object& edges) {
    if (edges.is_none()) {
        return std::nullopt;
    }
    if (!py::isinstance<py::str>(edges)) {
        throw py::type_error("edges must be 'fold', 'torus' or None");
    }
    const auto name = edges.cast<std::string>();
    if (name == "fold") {
        return Edges::Fold;
    }
    if (name == "torus") {
        return Edges::Torus;
    }
    throw BadValue("edges must be 'fold' or 'torus', not '" + name + "'");
}

std::string edgesText(Edges edges) {
    return std::string(simulation::edgesName(edges));
}

// threads: None for what `morv step` takes for a world of this size, else 1 or more.
int threadsFor(const LibraryWorld& world, const py::object& threads) {
    if (threads.is_none()) {
        return world.defaultThreads();
    }
    // Python's bool is a kind of int and has __index__, so True would count as 1 thread if it were
    // not turned away by name.
    if (!PyIndex_Check(threads.ptr()) || PyBool_Check(threads.ptr())) {
        throw py::type_error("threads must be a whole number or None");
    }
    // PyNumber_Index returns a new reference; reinterpret_steal takes it over, where a borrow
    // would leak one object a call.
    const auto n = py::reinterpret_steal<py::int_>(PyNumber_Index(threads.ptr())).cast<long long>();
    if (n < 1 || n > 65536) {
        throw BadValue("threads must be 1 to 65536, not " + std::to_string(n));
    }
    return static_cast<int>(n);
}

// Any whole number Python knows (int, NumPy's integers: whatever has __index__), not a bool.
std::int16_t ruleValue(const py::handle& value, const std::string& what) {
    // As with threads, True and False would pass for 1 and 0, so they are refused before the
    // conversion.
    if (!PyIndex_Check(value.ptr()) || py::isinstance<py::bool_>(value) ||
        PyBool_Check(value.ptr())) {
        throw py::type_error(what + " must be a whole number, not " +
                             std::string(py::str(py::type::of(value).attr("__name__"))));
    }
    const auto v = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr())).cast<long long>();
    // Checked while still a long long: narrowed first, 40000 would wrap round to -25536 and be
    // taken as a rule.
    if (v < -32768 || v > 32767) {
        throw BadValue(what + " is " + std::to_string(v) + ", outside -32768..32767");
    }
    return static_cast<std::int16_t>(v);
}

// Ten numbers as typed at the set-up questions, in their order, or a mapping
// from the rule numbers' names (good_survival_min ...) to values, every name given.
TypedRules rulesFrom(const py::object& rules, std::optional<bool>* insurrectionOff = nullptr) {
    // Only a rule set in words fills insurrectionOff. For None, a dict or a sequence it stays as
    // the caller passed it, which is how callers tell "not said" from "said off".
    if (rules.is_none()) {
        return ClassicRules;
    }
    // A rule set in the notation ("goods 2-3/3-3/4 bads 2-3/3-3/4 insurrection") or the
    // name of one the program carries; the switch it names goes with it.
    if (py::isinstance<py::str>(rules)) {
        // Text has to be dealt with before the sequence test below, because a Python str is a
        // sequence too and would be read as a row of characters.
        auto named = simulation::rulesNamedOrNoted(rules.cast<std::string>());
        // The variant holds either the reason for the refusal as a string or the rules found.
        if (const auto* why = std::get_if<std::string>(&named)) {
            throw BadValue("rules: " + *why);
        }
        const auto& r = std::get<simulation::Rules>(named);
        if (insurrectionOff) {
            *insurrectionOff = r.insurrectionOff;
        }
        return r.typed;
    }
    TypedRules typed{};
    if (py::isinstance<py::dict>(rules)) {
        const auto given = rules.cast<py::dict>();
        // This loop makes sure that each rule number is given, and reads the values in RuleNumber
        // order whatever the order of the dict.
        for (int i = 0; i < simulation::RuleNumberCount; ++i) {
            const std::string name(
                simulation::ruleNumberName(static_cast<simulation::RuleNumber>(i)));
            if (!given.contains(name)) {
                throw BadValue("rules has no " + name);
            }
            typed[static_cast<std::size_t>(i)] = ruleValue(given[name.c_str()], name);
        }
        // With every known name found, a second pass over the keys catches the surplus ones, so
        // that a misspelt extra key is reported and not silently dropped.
        for (const auto& [key, value] : given) {
            const std::string name = py::str(key);
            if (!simulation::ruleNumberNamed(name)) {
                throw BadValue("rules has " + name + ", which is no rule number");
            }
        }
        return typed;
    }
    if (!py::isinstance<py::sequence>(rules)) {
        throw py::type_error(
            "rules must be ten numbers, a dict of the rule numbers, or a rule set in words");
    }
    const auto values = rules.cast<py::sequence>();
    // The length is compared before any item is read, so the loop below can index values with the
    // positions of typed.
    if (values.size() != typed.size()) {
        throw BadValue("rules must be ten numbers, not " + std::to_string(values.size()));
    }
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // The position gives the rule's name, so an error speaks of the rule number and not of an
        // index.
        typed[i] = ruleValue(
            values[i],
            std::string(simulation::ruleNumberName(static_cast<simulation::RuleNumber>(i))));
    }
    return typed;
}

// A template, so that any counts type with these four members will do: the field's population as
// well as the start, final and peak of a fate.
template <typename Counts>
py::dict populationDict(const Counts& p) {
    py::dict d;
    d["goods"] = p.goods;
    d["bads"] = p.bads;
    d["military_goods"] = p.militaryGoods;
    d["military_bads"] = p.militaryBads;
    return d;
}

template <typename T>
py::array_t<T> arrayOf(std::vector<T>&& values) {
    // The vector moves to the heap, so its numbers stay where they are and the array can point
    // straight at them without a copy.
    auto* held = new std::vector<T>(std::move(values));
    // The capsule becomes the array's base object: NumPy keeps it alive as long as the array or a
    // view of it, and its destructor then deletes the vector. Without a base, pybind11 would copy
    // the data and the vector would leak.
    py::capsule owner(held, [](void* v) { delete static_cast<std::vector<T>*>(v); });
    return py::array_t<T>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
}

// Gives a view, not a copy: writes to the array land in the world's buffer and are checked when a
// later call takes the cells. This holds only while the buffer keeps its address, so LibraryWorld
// must not resize or replace buffer_ after construction; giveCells writes into it in place for
// that reason.
py::array_t<std::uint8_t> cellsArray(py::object self) {
    auto& w = self.cast<PyWorld&>().world;
    const std::vector<py::ssize_t> shape{w.height(), w.width()};
    // Steps in bytes: one row down is width bytes, one column across is 1, which matches cell (x,
    // y) at y * width + x.
    const std::vector<py::ssize_t> strides{w.width(), 1};
    // With self as base the world outlives every array made from it, even when the caller has
    // dropped the world itself.
    return py::array_t<std::uint8_t>(shape, strides, w.buffer(), self);
}

void setCells(PyWorld& self, const py::object& value) {
    // Read as long long so that the range check sees the caller's real numbers: cast straight to a
    // byte, 260 would become 4 and pass as a cell state. A failed conversion gives an empty array
    // and leaves no Python error pending.
    const auto given = py::array_t<long long, py::array::forcecast>::ensure(value);
    if (!given) {
        throw py::type_error("cells must be an array of whole numbers");
    }
    auto& w = self.world;
    if (given.ndim() != 2 || given.shape(0) != w.height() || given.shape(1) != w.width()) {
        throw BadValue("cells must have the shape (" + std::to_string(w.height()) + ", " +
                       std::to_string(w.width()) + ")");
    }
    // Unchecked access skips the bounds test for each item, which is sound only because the number
    // of dimensions and both sides were compared above.
    const auto view = given.unchecked<2>();
    // The whole array is checked before the first cell is written, so a refused value leaves the
    // buffer as it was.
    for (py::ssize_t y = 0; y < w.height(); ++y) {
        for (py::ssize_t x = 0; x < w.width(); ++x) {
            if (view(y, x) < 0 || view(y, x) > 4) {
                throw BadValue("cells[" + std::to_string(y) + ", " + std::to_string(x) + "] is " +
                               std::to_string(view(y, x)) + ", not a cell state 0..4");
            }
        }
    }
    // Locked only now, since the checks touch nothing but the caller's array and the world's fixed
    // size. The cells go into the existing buffer, so arrays handed out earlier show them too, and
    // the field follows at the next call that takes the cells.
    const auto held = lockWorld(self);
    for (py::ssize_t y = 0; y < w.height(); ++y) {
        for (py::ssize_t x = 0; x < w.width(); ++x) {
            w.buffer()[y * w.width() + x] = static_cast<std::uint8_t>(view(y, x));
        }
    }
}

// Turns the rows of a run into one array a column. It makes Python objects, so it must be called
// with the GIL held, after the run has ended.
py::dict runColumns(RunRecord&& record, bool withFields, int width, int height) {
    const std::size_t n = record.rows.size();
    std::vector<std::uint64_t> generation(n);
    // The position in this array ties a column to its name in Names below: a new count needs the
    // same place in both and a larger size.
    std::array<std::vector<std::int64_t>, 7> columns;
    for (auto& c : columns) {
        c.resize(n);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const GenerationRow& r = record.rows[i];
        generation[i] = r.generation;
        columns[0][i] = r.units.goods;
        columns[1][i] = r.units.bads;
        columns[2][i] = r.units.militaryGoods;
        columns[3][i] = r.units.militaryBads;
        columns[4][i] = r.step.battleSites;
        columns[5][i] = r.step.strengthBonus;
        columns[6][i] = r.step.changedCells;
    }
    py::dict d;
    d["generation"] = arrayOf(std::move(generation));
    constexpr std::array<const char*, 7> Names{"goods",         "bads",         "military_goods",
                                               "military_bads", "battle_sites", "strength_bonus",
                                               "cells_changed"};
    for (std::size_t c = 0; c < Names.size(); ++c) {
        d[Names[c]] = arrayOf(std::move(columns[c]));
    }
    if (withFields) {
        auto fields = arrayOf(std::move(record.fields));
        // The bytes divide evenly into n fields, because LibraryWorld::run appends one whole
        // buffer for each row it keeps. Three rows of a 101 x 101 world take the shape (3, 101,
        // 101).
        d["fields"] = fields.reshape({static_cast<py::ssize_t>(n), static_cast<py::ssize_t>(height),
                                      static_cast<py::ssize_t>(width)});
    }
    return d;
}

py::array_t<std::uint8_t> image(PyWorld& self, int scale) {
    // The limit also keeps the products below within an int: the longest side, 65536 cells at
    // scale 64, is 4194304 pixels.
    if (scale < 1 || scale > 64) {
        throw BadValue("scale must be 1 to 64, not " + std::to_string(scale));
    }
    auto& w = self.world;
    const py::ssize_t height = w.height() * scale;
    const py::ssize_t width = w.width() * scale;
    py::array_t<std::uint8_t> out({height, width, py::ssize_t{3}});
    auto pixels = out.mutable_unchecked<3>();
    // The colours are looked up once for the five states, so the pixel loop only indexes a small
    // table.
    std::array<std::array<std::uint8_t, 3>, 5> colours{};
    for (std::size_t s = 0; s < colours.size(); ++s) {
        const auto& rgb = platform::screen::Palette[static_cast<std::size_t>(CellColourNumbers[s])];
        colours[s] = {rgb.r, rgb.g, rgb.b};
    }
    const auto held = lockWorld(self);
    // Called for the check inside it, the counts being dropped: takeCells throws on a cell above
    // 4, which would index past the end of colours.
    w.counts();  // checks the cells
    const std::uint8_t* cells = w.buffer();
    for (py::ssize_t y = 0; y < height; ++y) {
        // Whole division repeats each cell: at scale 3, pixel rows 0 to 2 show cell row 0 and rows
        // 3 to 5 show row 1. The columns work the same way.
        const std::uint8_t* row = cells + (y / scale) * w.width();
        for (py::ssize_t x = 0; x < width; ++x) {
            const auto& c = colours[row[x / scale]];
            pixels(y, x, 0) = c[0];
            pixels(y, x, 1) = c[1];
            pixels(y, x, 2) = c[2];
        }
    }
    return out;
}

// The result is a tuple of copies, so a world's rules change only by assigning to the property,
// where they are checked.
py::tuple rulesTuple(const TypedRules& rules) {
    py::tuple t(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        t[i] = rules[i];
    }
    return t;
}

// insurrection: True, False, or None for the switch the rules name in words (on
// when they are numbers).
std::unique_ptr<PyWorld> newWorld(int width, int height, const py::object& rules,
                                  const py::object& insurrection, const py::object& edges) {
    const Edges e = edgesNamed(edges).value_or(simulation::defaultEdges(width, height));
    // Stays empty unless the rules come in words, so an explicit "on" in the text can be told from
    // no word on the matter.
    std::optional<bool> namedOff;
    const TypedRules typed = rulesFrom(rules, &namedOff);
    // The rules carry an "off" flag and the world wants "on", hence the negation. Rules given as
    // numbers leave namedOff empty, and the switch is on.
    bool on = !namedOff.value_or(false);
    if (!insurrection.is_none()) {
        if (!py::isinstance<py::bool_>(insurrection)) {
            throw py::type_error("insurrection must be True, False or None");
        }
        // An explicit argument is applied last and so wins over the switch named in the rules.
        on = insurrection.cast<bool>();
    }
    // The sides are checked in the LibraryWorld constructor, which throws BadValue before there is
    // a world to return.
    return std::make_unique<PyWorld>(width, height, e, typed, on);
}

// The cells row by row, one byte 0..4 a cell (checked).
py::bytes fieldBytes(PyWorld& self) {
    const auto held = lockWorld(self);
    self.world.takeCells();
    const auto* cells = reinterpret_cast<const char*>(self.world.buffer());
    // One side is widened first because the product may not fit an int: 65536 x 65536 is 2^32. The
    // bytes object copies the cells while the lock is still held.
    return {cells, static_cast<std::size_t>(self.world.width()) * self.world.height()};
}

// The world as the file of that name holds it: a world image for a ".png" name,
// else the classic picture file, which only a 101 x 101 world fits.
std::string fileBytes(PyWorld& self, const std::string& name) {
    const auto held = lockWorld(self);
    // This is a reference to the world's own field, brought up to date from the buffer, so the
    // lock has to stay until the bytes are made.
    const simulation::Field& field = self.world.field();
    if (persistence::isPngName(name)) {
        return persistence::worldPngBytes(field, true);
    }
    // FieldMax is the highest coordinate, not the number of cells on a side, hence the + 1.
    if (field.width() != FieldMax + 1 || field.height() != FieldMax + 1) {
        throw BadValue(name + ": a picture file holds a 101 x 101 world, not " +
                       std::to_string(field.width()) + " x " + std::to_string(field.height()) +
                       "; save it under a .png name");
    }
    simulation::Picture p;
    field.toPicture(p);
    return persistence::pictureFileBytes(p, field.ruleSet);
}

py::dict fateDict(const simulation::Fate& f) {
    py::dict d;
    d["outcome"] = std::string(simulation::outcomeName(f.outcome));
    d["period"] = f.period;
    d["outcome_generation"] = f.outcomeGeneration;
    d["last_generation"] = f.lastGeneration;
    d["start"] = populationDict(f.start);
    d["final"] = populationDict(f.final);
    d["peak"] = populationDict(f.peak);
    const auto optional = [](const std::optional<std::uint64_t>& g) -> py::object {
        // Both branches are wrapped as py::object, because the conditional operator needs one
        // common type. A unit kind with no such generation shows as None.
        return g ? py::object(py::int_(*g)) : py::object(py::none());
    };
    d["goods_last_present"] = optional(f.goodsLastPresent);
    d["bads_last_present"] = optional(f.badsLastPresent);
    return d;
}

// Empties the columns it is given: each vector is moved into the array that then owns it, so c is
// of no further use to the caller.
py::dict sweepColumns(SweepColumns&& c) {
    py::dict d;
    d["run"] = arrayOf(std::move(c.run));
    d["insurrection_off"] = arrayOf(std::move(c.insurrectionOff));
    for (std::size_t r = 0; r < c.rules.size(); ++r) {
        // The columns of rules lie in RuleNumber order, so the index gives both the values and the
        // column's name.
        d[std::string(simulation::ruleNumberName(static_cast<simulation::RuleNumber>(r))).c_str()] =
            arrayOf(std::move(c.rules[r]));
    }
    d["seed"] = arrayOf(std::move(c.seed));
    d["density"] = arrayOf(std::move(c.density));
    d["goods_share"] = arrayOf(std::move(c.goodsShare));
    d["generations"] = arrayOf(std::move(c.generations));
    d["outcome_code"] = arrayOf(std::move(c.outcome));
    d["period"] = arrayOf(std::move(c.period));
    d["outcome_generation"] = arrayOf(std::move(c.outcomeGeneration));
    d["last_generation"] = arrayOf(std::move(c.lastGeneration));
    constexpr std::array<const char*, 4> Kinds{"goods", "bads", "military_goods", "military_bads"};
    // Kinds fixes the order in which final, peak and start hold their four counts; the same k
    // picks name and column in all three loops.
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        d[(std::string("final_") + Kinds[k]).c_str()] = arrayOf(std::move(c.final[k]));
    }
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        d[(std::string("peak_") + Kinds[k]).c_str()] = arrayOf(std::move(c.peak[k]));
    }
    for (std::size_t k = 0; k < Kinds.size(); ++k) {
        d[(std::string("start_") + Kinds[k]).c_str()] = arrayOf(std::move(c.start[k]));
    }
    d["start_index"] = arrayOf(std::move(c.startIndex));
    d["goods_last_present"] = arrayOf(std::move(c.goodsLastPresent));
    d["bads_last_present"] = arrayOf(std::move(c.badsLastPresent));
    // These last three are not handed to arrayOf but left to pybind11's own conversion.
    d["rules_notation"] = std::move(c.notation);
    d["size"] = std::move(c.size);
    d["edges"] = std::move(c.edges);
    return d;
}

}  // namespace

}  // namespace morv::library

// Runs once, at import. The long calls below share one pattern: read the Python arguments, let the
// GIL go, lock the world, work on plain C++ data, and build the Python result only when the GIL is
// back.
PYBIND11_MODULE(_morv, m) {
    using namespace morv;
    using namespace morv::library;
    m.doc() = "The MORV simulation's worlds, fates and sweeps (use the morv package).";

    py::register_exception_translator([](std::exception_ptr p) {
        // An exception that matches neither catch leaves this lambda again, and pybind11 offers it
        // to the translators registered before this one.
        try {
            if (p) {
                std::rethrow_exception(p);
            }
        } catch (const BadValue& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const platform::RuntimeErrorStop& e) {
            namespace errors = platform::RuntimeErrors;
            // File trouble becomes an OSError and a full heap a MemoryError. Any other code ends
            // as a ValueError with the number in its text, since the type alone would not tell the
            // codes apart.
            switch (e.code()) {
                case errors::FileNotFound:
                case errors::PathNotFound:
                case errors::TooManyOpenFiles:
                case errors::AccessDenied:
                case errors::DiskFull:
                    PyErr_SetString(PyExc_OSError, e.what());
                    break;
                case errors::HeapOverflow:
                    PyErr_SetString(PyExc_MemoryError, e.what());
                    break;
                default:
                    PyErr_SetString(
                        PyExc_ValueError,
                        ("run-time error " + std::to_string(e.code()) + ": " + e.what()).c_str());
            }
        }
    });

    // Place i holds the name of the Outcome whose value is i, so an outcome kept as a number can
    // be used as an index here.
    m.attr("OUTCOMES") = [] {
        py::tuple t(simulation::OutcomeCount);
        for (int i = 0; i < simulation::OutcomeCount; ++i) {
            t[static_cast<std::size_t>(i)] =
                std::string(simulation::outcomeName(static_cast<simulation::Outcome>(i)));
        }
        return t;
    }();
    m.attr("RULE_NAMES") = [] {
        py::tuple t(simulation::RuleNumberCount);
        for (int i = 0; i < simulation::RuleNumberCount; ++i) {
            t[static_cast<std::size_t>(i)] =
                std::string(simulation::ruleNumberName(static_cast<simulation::RuleNumber>(i)));
        }
        return t;
    }();
    m.attr("CLASSIC_RULES") = rulesTuple(ClassicRules);
    m.def(
        "named_rules",
        [] {
            // Built anew for each call, so a caller who changes the dict changes nothing for the
            // next one.
            py::dict sets;
            for (const auto& set : simulation::namedRuleSets()) {
                sets[set.name.c_str()] = simulation::ruleNotation(set.rules);
            }
            return sets;
        },
        "The rule sets worth trying that the program carries: name -> rule set in words.");
    m.attr("SWEEP_HEADER") = std::string(persistence::sweepHeader());
    m.attr("CELL_COLOURS") = [] {
        // One row of red, green and blue for each cell state in order, so that indexing this array
        // with a world's cells gives the same colours as image() at scale 1.
        py::array_t<std::uint8_t> colours({py::ssize_t{5}, py::ssize_t{3}});
        auto c = colours.mutable_unchecked<2>();
        for (py::ssize_t s = 0; s < 5; ++s) {
            const auto& rgb =
                platform::screen::Palette[static_cast<std::size_t>(CellColourNumbers[s])];
            c(s, 0) = rgb.r;
            c(s, 1) = rgb.g;
            c(s, 2) = rgb.b;
        }
        // There is a single array for the whole module; read-only, it cannot be altered by one
        // user for all the others.
        colours.attr("setflags")(py::arg("write") = false);
        return colours;
    }();
    m.def(
        "instruction_set", [] { return std::string(simulation::Field::instructionSet()); },
        "The instruction set the step runs on (\"AVX2\", \"SSE4\", ...).");

    // The factories return unique_ptr<PyWorld>, which is pybind11's default holder, so Python
    // takes the object over without copying it. That matters here, as a PyWorld cannot be copied.
    py::class_<PyWorld>(m, "World")
        .def(py::init(&newWorld), py::kw_only(), py::arg("width") = 101, py::arg("height") = 101,
             py::arg("rules") = py::none(), py::arg("insurrection") = py::none(),
             py::arg("edges") = py::none())
        .def_property_readonly("width", [](PyWorld& s) { return s.world.width(); })
        .def_property_readonly("height", [](PyWorld& s) { return s.world.height(); })
        .def_property_readonly("edges", [](PyWorld& s) { return edgesText(s.world.edges()); })
        .def_property(
            "generation", [](PyWorld& s) { return s.world.generation(); },
            [](PyWorld& s, std::uint64_t g) {
                // Waits for a running step, which counts the generation up as it goes and would
                // otherwise mix its counts with the new number.
                const auto held = lockWorld(s);
                s.world.setGeneration(g);
            })
        .def_property(
            "rules", [](PyWorld& s) { return rulesTuple(s.world.rules()); },
            [](PyWorld& s, const py::object& rules) {
                std::optional<bool> namedOff;
                // Parsed before the lock is taken and before anything is set, so rules that are
                // refused leave the world as it was.
                const TypedRules typed = rulesFrom(rules, &namedOff);
                const auto held = lockWorld(s);
                s.world.setRules(typed);
                // Rules in words bring their switch with them; ten numbers or a dict say nothing
                // of it, and the world keeps the one it has.
                if (namedOff) {
                    s.world.setInsurrection(!*namedOff);
                }
            })
        .def_property_readonly("notation",
                               [](PyWorld& s) {
                                   return simulation::ruleNotation(
                                       simulation::Rules{s.world.rules(), !s.world.insurrection()});
                               })
        .def_property(
            "insurrection", [](PyWorld& s) { return s.world.insurrection(); },
            [](PyWorld& s, bool on) {
                const auto held = lockWorld(s);
                s.world.setInsurrection(on);
            })
        .def_property("cells", &cellsArray, &setCells)
        .def(
            "step",
            [](PyWorld& s, long long n, const py::object& threads) {
                // n is taken as a signed number so that -1 can be refused with a clear message
                // before it is turned into an unsigned count.
                if (n < 0) {
                    throw BadValue("n must be 0 or more, not " + std::to_string(n));
                }
                // Looks at a Python object, so it has to come before the GIL is released.
                const int crew = threadsFor(s.world, threads);
                // In pieces of about 2^27 cell steps, so that Ctrl-C stops a long step
                // between two of them, the world at the generation reached. The world
                // stays this call's throughout: whoever waits for it has let the GIL go
                // (lockWorld).
                const std::uint64_t Piece = std::max<std::uint64_t>(
                    1, (std::uint64_t{1} << 27) /
                           (static_cast<std::uint64_t>(s.world.width()) * s.world.height()));
                // For a 101 x 101 world a piece is 134217728 / 10201 = 13157 generations. For
                // 65536 x 65536 the division gives 0, and the lower bound of 1 keeps the loop
                // moving.
                auto left = static_cast<std::uint64_t>(n);
                bool interrupted = false;
                {
                    const py::gil_scoped_release released;
                    // Locked after the GIL is released, never before: waiting here with the GIL in
                    // hand would block the very thread that owns the world and needs the GIL to
                    // finish. On leaving the block the lock goes first and the GIL comes back
                    // after it.
                    const std::lock_guard held(s.busy);
                    // The body runs at least once, so step(0) still checks the buffer and takes
                    // its cells into the field.
                    do {
                        const std::uint64_t now = std::min(left, Piece);
                        s.world.step(now, crew);
                        left -= now;
                        if (left > 0) {
                            // Signal handlers are Python code, so the GIL is needed for this
                            // moment. A nonzero result means that a handler raised, and its
                            // exception stays set in this thread.
                            const py::gil_scoped_acquire acquired;
                            interrupted = PyErr_CheckSignals() != 0;
                        }
                    } while (left > 0 && !interrupted);
                }
                if (interrupted) {
                    // Thrown only here, where the GIL is held again; it picks up the exception
                    // that the signal check left, KeyboardInterrupt for Ctrl-C.
                    throw py::error_already_set();
                }
            },
            py::arg("n") = 1, py::kw_only(), py::arg("threads") = py::none())
        .def("counts",
             [](PyWorld& s) {
                 const auto held = lockWorld(s);
                 return populationDict(s.world.counts());
             })
        .def("last_step",
             [](PyWorld& s) {
                 const auto held = lockWorld(s);
                 // A reference into the field, so the values are copied to the dict under the
                 // lock. The buffer is not taken: cells edited since the last step do not alter
                 // its counts.
                 const simulation::StepCounts& c = s.world.lastStep();
                 py::dict d;
                 d["battle_sites"] = c.battleSites;
                 d["strength_bonus"] = c.strengthBonus;
                 d["cells_changed"] = c.changedCells;
                 return d;
             })
        .def(
            "run",
            [](PyWorld& s, long long n, long long every, bool fields, const py::object& threads) {
                // Both are checked while signed, since the casts below would turn -1 into 2^64 - 1
                // generations.
                if (n < 0 || every < 1) {
                    throw BadValue(n < 0 ? "n must be 0 or more" : "every must be 1 or more");
                }
                const int crew = threadsFor(s.world, threads);
                // Declared outside the block so that it survives the lock and the GIL being handed
                // back; no Python object is touched while it is filled.
                RunRecord record;
                {
                    const py::gil_scoped_release released;
                    const std::lock_guard held(s.busy);
                    record = s.world.run(static_cast<std::uint64_t>(n),
                                         static_cast<std::uint64_t>(every), fields, crew);
                }
                // The world is already unlocked, which does no harm: the record belongs to this
                // call, and a world's sides never change.
                return runColumns(std::move(record), fields, s.world.width(), s.world.height());
            },
            py::arg("n"), py::kw_only(), py::arg("every") = 1, py::arg("fields") = false,
            py::arg("threads") = py::none())
        .def("image", &image, py::arg("scale") = 1)
        .def("copy",
             [](PyWorld& s) {
                 const auto held = lockWorld(s);
                 // Copies the buffer as well as the field, so cells edited but not yet taken go
                 // along, as does the generation.
                 return std::make_unique<PyWorld>(s.world);
             })
        .def("__copy__",
             [](PyWorld& s) {
                 const auto held = lockWorld(s);
                 return std::make_unique<PyWorld>(s.world);
             })
        .def(
            "__deepcopy__",
            [](PyWorld& s, const py::object&) {
                // The memo is not needed, because the new world shares no object with the old one.
                const auto held = lockWorld(s);
                return std::make_unique<PyWorld>(s.world);
            },
            py::arg("memo"))
        .def("_field_bytes", &fieldBytes)
        .def(
            "_file_bytes",
            [](PyWorld& s, const std::string& name) { return py::bytes(fileBytes(s, name)); },
            "The world as the file of that name holds it.")
        .def(
            "_write_file",
            [](PyWorld& s, const std::string& path) {
                // The bytes are complete before a file is opened, so a bad cell or a world that
                // does not fit the format raises without touching the disk.
                const std::string bytes = fileBytes(s, path);
                const py::gil_scoped_release released;
                platform::SafeFile file;
                // The steps stop at the first failure. EIO stands in when the file gives no error
                // number of its own, so that 0 is returned for success alone.
                if (!file.open(path) || !file.write(bytes) || !file.commit()) {
                    return file.error() != 0 ? file.error() : EIO;
                }
                return 0;
            },
            "Writes the world's file (a world image for a .png name, else the picture file); 0 "
            "or the errno of the failure.")
        .def(py::pickle(
            [](PyWorld& s) {
                // Comes first because it checks the cells: a world with a bad one raises here and
                // no state is made.
                const py::bytes field = fieldBytes(s);
                return py::make_tuple(s.world.width(), s.world.height(), edgesText(s.world.edges()),
                                      rulesTuple(s.world.rules()), s.world.insurrection(),
                                      s.world.generation(), field);
            },
            [](const py::tuple& t) {
                // The seven entries and their order are shared with the tuple built above: width,
                // height, edges, rules, insurrection, generation, cells. A change to one side
                // needs the same change to the other.
                if (t.size() != 7) {
                    throw BadValue("not the state of a morv.World");
                }
                // Goes through the same checks as World(...). The state lists the edges before the
                // rules, hence the order 3, 4, 2.
                auto w = newWorld(t[0].cast<int>(), t[1].cast<int>(), t[3], t[4], t[2]);
                w->world.setGeneration(t[5].cast<std::uint64_t>());
                const auto field = t[6].cast<std::string>();
                // The length must match exactly, as memcpy below copies field.size() bytes into a
                // buffer of fixed size.
                if (field.size() !=
                    static_cast<std::size_t>(w->world.width()) * w->world.height()) {
                    throw BadValue("not the state of a morv.World: the field has another size");
                }
                std::memcpy(w->world.buffer(), field.data(), field.size());
                try {
                    // Taken at once, so that a bad state fails while it is being loaded and not at
                    // some later step. The new message says where the cells came from.
                    w->world.takeCells();
                } catch (const BadValue&) {
                    throw BadValue("not the state of a morv.World: a cell outside 0..4");
                }
                return w;
            }));

    m.def(
        "_from_picture_bytes",
        [](const py::bytes& data, const std::string& name, bool insurrection) {
            const auto bytes = data.cast<std::string>();
            simulation::Picture p;
            simulation::RuleSet rules;
            std::string why;
            if (!persistence::pictureFromBytes(name, bytes, p, rules, why)) {
                throw BadValue(why);
            }
            // The argument says "on" while fromPicture is given the opposite, hence the negation.
            // The new world starts at generation 0.
            return std::make_unique<PyWorld>(
                simulation::Field::fromPicture(p, rules, !insurrection));
        },
        py::arg("data"), py::arg("name"), py::arg("insurrection") = true);

    m.def(
        "_from_png_bytes",
        [](const py::bytes& data, const std::string& name, const py::object& insurrection) {
            const auto bytes = data.cast<std::string>();
            std::string why;
            std::optional<persistence::WorldImage> image;
            {
                // Decoding works on the std::string copy and not on the Python object, so other
                // Python threads can run meanwhile.
                const py::gil_scoped_release released;
                image = persistence::worldFromPng(bytes, persistence::ColourMatch::Exact, why);
            }
            if (!image) {
                throw BadValue(name + ": " + why);
            }
            if (!image->hasRules) {
                // A world image without rules: the classic ones, its switch as it says.
                image->field.ruleSet = simulation::storedRuleSet(ClassicRules);
            }
            // None keeps the switch that the image brought; True or False overrides it.
            if (!insurrection.is_none()) {
                image->field.insurrectionOff = !insurrection.cast<bool>();
            }
            return std::make_unique<PyWorld>(image->field);
        },
        py::arg("data"), py::arg("name"), py::arg("insurrection") = py::none());

    m.def(
        "random_world",
        [](double density, std::uint64_t seed, double goodsShare, int width, int height,
           const py::object& rules, const py::object& insurrection, const py::object& edges) {
            // Written as the negation of "in range" so that NaN is refused too: each comparison
            // with NaN is false, and a plain density < 0 || density > 1 would let it through.
            if (!(density >= 0.0 && density <= 1.0) || !(goodsShare >= 0.0 && goodsShare <= 1.0)) {
                throw BadValue("density and goods_share must be fractions from 0 to 1");
            }
            auto w = newWorld(width, height, rules, insurrection, edges);
            // No lock is needed, as no other thread can know of this world yet.
            w->world.fillRandom(density, seed, goodsShare);
            return w;
        },
        py::arg("density"), py::arg("seed"), py::kw_only(), py::arg("goods_share") = 0.5,
        py::arg("width") = 101, py::arg("height") = 101, py::arg("rules") = py::none(),
        py::arg("insurrection") = py::none(), py::arg("edges") = py::none());

    m.def(
        "fate",
        [](PyWorld& s, long long generations, const py::object& threads) {
            if (generations < 0) {
                throw BadValue("max_generations must be 0 or more");
            }
            // Worked out before the GIL goes, as in step. The fate is followed on a copy of the
            // field, yet the world stays locked throughout, because its buffer is read first.
            const int crew = threadsFor(s.world, threads);
            simulation::Fate f;
            {
                const py::gil_scoped_release released;
                const std::lock_guard held(s.busy);
                f = s.world.fate(static_cast<std::uint64_t>(generations), crew);
            }
            return fateDict(f);
        },
        py::arg("world"), py::arg("max_generations"), py::kw_only(),
        py::arg("threads") = py::none());

    py::class_<SweepPlan>(m, "_SweepPlan")
        .def(py::init([](const std::vector<std::string>& arguments,
                         const std::optional<std::string>& rulesText,
                         const std::vector<std::pair<std::string, py::bytes>>& starts) {
                 std::vector<Start> given;
                 for (const auto& [name, bytes] : starts) {
                     // The bytes are copied into a std::string, so the plan holds no Python
                     // objects and can run without the GIL.
                     given.push_back(Start{name, bytes.cast<std::string>()});
                 }
                 return std::make_unique<SweepPlan>(arguments, rulesText, given);
             }),
             py::arg("arguments"), py::arg("rules_text") = py::none(),
             py::arg("starts") = std::vector<std::pair<std::string, py::bytes>>{})
        .def_property_readonly("start_names",
                               [](const SweepPlan& p) { return p.options().startFiles; })
        .def_property_readonly("exact", [](const SweepPlan& p) { return p.options().exactCounts; })
        .def_property_readonly("run_count", &SweepPlan::runCount)
        .def_property_readonly("jobs", [](const SweepPlan& p) { return p.options().jobs; })
        .def(
            "run",
            [](const SweepPlan& plan, std::uint64_t first, std::uint64_t count, unsigned threads) {
                SweepColumns columns;
                bool complete = false;
                {
                    const py::gil_scoped_release released;
                    // The plan calls this lambda to learn whether to stop. It takes the GIL just
                    // for the signal check, and true means that a Python exception is now set.
                    complete = plan.run(first, count, threads, columns, [] {
                        const py::gil_scoped_acquire acquired;
                        return PyErr_CheckSignals() != 0;
                    });
                }
                if (!complete) {
                    // A run that is not complete is taken as stopped by the lambda above, so the
                    // exception set there is the one raised. The columns filled so far are
                    // dropped.
                    throw py::error_already_set();
                }
                return sweepColumns(std::move(columns));
            },
            py::arg("first"), py::arg("count"), py::arg("threads") = 0);
}
