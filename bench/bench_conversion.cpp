// Times the conversion and the writing of realistic notes against one
// QString::toUtf8() of the same text, a memory-bound yardstick measured in the
// same run, and prints how many yardsticks each costs.
#include "formats/avid_marker_list.h"
#include "formats/write_file.h"

#include "realistic_notes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

// Registers four timed functions at three note sizes, runs them through Google Benchmark and
// prints ratios of their times. Each function takes its notes from a shared cache before its timed
// loop, so generating them is not measured. The reporter collects the time of each run as it is
// reported and, once all have finished, divides by the toUtf8 time of the same size. Registered
// names and size strings are the keys of that lookup, so registration and report must agree on
// them.
struct Notes
{
    QString text;
    std::int64_t utf8_bytes = 0; // what throughput counts
};

// Generated once per size: the 1,000,000-line notes take a while to make.
const Notes &notes_of(int line_count)
{
    // Google Benchmark may call a function several times while it settles the iteration count, so
    // the notes outlive each call. The returned reference stays valid because a std::map does not
    // move its elements when others are added.
    static std::map<int, Notes> cache;
    auto found = cache.find(line_count);
    if (found == cache.end()) {
        QString text = realistic_notes(line_count);
        // Measured before the text is moved into the cache, which would leave it without its
        // contents.
        const std::int64_t utf8_bytes = text.toUtf8().size();
        found = cache.emplace(line_count, Notes {std::move(text), utf8_bytes}).first;
    }
    return found->second;
}

QStringList marker_lines_of(const QString &notes)
{
    return markerlist::build_marker_lines(notes, QStringLiteral("V1"), QStringLiteral(" | "),
                                          QStringLiteral("white"), QStringLiteral("261214"));
}

void count_notes_bytes(benchmark::State &state, const Notes &notes)
{
    // Set after the loop, when the iteration count is final: 20 iterations over 60,000 bytes count
    // as 1,200,000 bytes.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * notes.utf8_bytes);
}

void to_utf8(benchmark::State &state)
{
    const Notes &notes = notes_of(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(notes.text.toUtf8());
    count_notes_bytes(state, notes);
}

void build_marker_lines(benchmark::State &state)
{
    const Notes &notes = notes_of(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(marker_lines_of(notes.text));
    count_notes_bytes(state, notes);
}

// At a drop-frame rate, where a range's field is read for its length.
void build_marker_lines_at_a_rate(benchmark::State &state)
{
    const Notes &notes = notes_of(int(state.range(0)));
    for (auto _ : state) {
        // The other arguments match marker_lines_of(), so the two build columns differ by the
        // frame rate alone.
        benchmark::DoNotOptimize(markerlist::build_marker_lines(
            notes.text, QStringLiteral("V1"), QStringLiteral(" | "), QStringLiteral("white"),
            QStringLiteral("261214"), markerlist::FrameRate::fps_29_97_drop));
    }
    count_notes_bytes(state, notes);
}

void write_marker_list(benchmark::State &state)
{
    const Notes &notes = notes_of(int(state.range(0)));
    // Built outside the loop, so only the writing is timed. Every iteration writes to the same
    // path, and the directory goes when the function returns.
    const QStringList lines = marker_lines_of(notes.text);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("avid_marker_list.txt"));
    for (auto _ : state) {
        // Without the file there is nothing to measure: stop the whole run.
        if (const markerlist::WriteResult result = markerlist::write_marker_list(path, lines);
            !result) {
            std::fprintf(stderr, "write_marker_list failed: %s\n", qPrintable(result.error));
            std::exit(1);
        }
    }
    count_notes_bytes(state, notes);
}

// Shared by registration and the ratio table. The growth line looks up 100000 and 1000000 by
// literal strings, so both must stay in this list.
constexpr int sizes[] = {1'000, 100'000, 1'000'000};

void register_all()
{
    const std::pair<const char *, void (*)(benchmark::State &)> benchmarks[] = {
        {"toUtf8", &to_utf8},
        {"build_marker_lines", &build_marker_lines},
        {"build_marker_lines_at_a_rate", &build_marker_lines_at_a_rate},
        {"write_marker_list", &write_marker_list},
    };
    for (const auto &[name, function] : benchmarks) {
        auto *bench = benchmark::RegisterBenchmark(name, function);
        for (int size : sizes)
            bench->Arg(size);
        // The ratios use wall-clock time, so the iteration count is settled by it too. One unit
        // for all lets it cancel out in the division.
        bench->Unit(benchmark::kMillisecond)->UseRealTime();
    }
}

// The console report, followed by a table of ratios to the yardstick.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None)
    { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregates such as means are passed over; if a benchmark is repeated, the last
            // repetition's time stays.
            if (run.run_type == Run::RT_Iteration)
                seconds[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %22s %22s %22s\n", "lines", "build / toUtf8 (<= 4)",
                    "at a rate / toUtf8", "write / toUtf8 (<= 3)");
        for (int size : sizes) {
            const std::string arg = std::to_string(size);
            // With a yardstick of 2 ms, a build of 6 ms prints 3.00. The limits in the headings
            // are only printed, not enforced.
            const double yardstick = seconds["toUtf8"][arg];
            std::printf("%-10d %22.2f %22.2f %22.2f\n", size,
                        seconds["build_marker_lines"][arg] / yardstick,
                        seconds["build_marker_lines_at_a_rate"][arg] / yardstick,
                        seconds["write_marker_list"][arg] / yardstick);
        }
        // The lines grow tenfold, so a linear cost gives about 10: 5 ms growing to 52 ms prints
        // 10.40.
        std::printf("\ngrowth from 100000 to 1000000 lines (<= 11):");
        for (const char *name : {"toUtf8", "build_marker_lines", "write_marker_list"})
            std::printf("  %s %.2f", name, seconds[name]["1000000"] / seconds[name]["100000"]);
        std::printf("\n");
    }

private:
    // Time per iteration in milliseconds, by function name and then by line count as text, such as
    // "1000".
    std::map<std::string, std::map<std::string, double>> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    // Takes the flags it knows out of argv, so what the next check finds is unknown and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    register_all();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
