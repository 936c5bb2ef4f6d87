// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchCommandLine.h"

#include "app/BatchFigureOptions.h"
#include "document/SerialSettings.h"
#include "framework/core/FileName.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <set>

#include <sched.h>

namespace {

// Sample i is clicked at x = i + 101; larger indices clamp to the last sample anyway, and
// this bound keeps that x far from overflowing.
constexpr int kMaxIndex = 1000000000;

// A whole number; one past every series clamps to the last sample, as a click right of the
// plot does, however many digits it has.
std::optional<int> ParseIndex(const CString& text)
{
    // Only plain digits pass, so an empty text, a sign, a blank or a decimal point gives nullopt:
    // "-1", "+5" and "1.5" are all refused. The lambda takes unsigned char because isdigit is
    // undefined for negative values other than EOF.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return std::isdigit(c) != 0;
        }))
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves value at 0 when the digits overflow a long long, so the error has to be
    // looked at as well as the value. "1000000001" is caught by the comparison and a 20-digit
    // number such as "99999999999999999999" by the error; both give 1000000000.
    if (error == std::errc::result_out_of_range || value > kMaxIndex)
        return kMaxIndex;
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // At most kMaxIndex by now, so the narrowing to int loses nothing.
    return static_cast<int>(value);
}

// Tells ParseParam that the argument after a waiting print switch is a batch option and not the
// switch's file name. The list repeats the names ParseParam handles, so a new option has to be
// added in both places.
bool IsBatchFlag(const CString& flag)
{
    for (const char* name :
        {"dummy", "fourier", "rms", "average", "readout", "value", "single", "range", "export", "j",
            "jobs", "axis-numbers", "follow", "frames", "baud", "strict"}) {
        if (flag == name)
            return true;
    }
    return IsFigureFlag(flag);
}

// Both placeholders are spelled out again in the help texts below, so a change of spelling has to
// be made there too.
constexpr const char* kStem = "{stem}";
constexpr const char* kFrame = "{frame}";

// Replaces from left to right and goes on searching behind the text just put in. A replacement
// that itself contains the placeholder, as with a FILE called {stem}.csv, is therefore not
// expanded again and cannot keep the loop running.
void ReplaceAll(CString& text, const CString& from, const CString& to)
{
    for (std::size_t nAt = text.find(from); nAt != CString::npos;
         nAt = text.find(from, nAt + to.size()))
        text.replace(nAt, from.size(), to);
}

// The processors this process may run on.
int ProcessorsAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts what this process was given, which can be fewer than the machine
    // has. A failed call or an empty mask counts as one processor, so the callers can rely on at
    // least 1.
    return sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(CPU_COUNT(&set), 1) : 1;
}

// The text that stands in for {stem}. "-" has no file name to offer and gives "stdin", so standard
// input can still be exported under a name.
CString StemOf(const CString& file)
{
    if (file == "-")
        return "stdin";
    CString name = AfxFileNamePart(file);
    const std::size_t nDot = name.find_last_of('.');
    // Only the last extension goes: "a.tar.gz" gives "a.tar". A dot in first place starts a hidden
    // file's name and not an extension, so ".profile" stays whole instead of becoming empty.
    if (nDot != CString::npos && nDot > 0)
        name.erase(nDot);
    return name;
}

} // namespace

// Sets the help texts and declares the options. ParseParam compares the flags by name itself, so
// an option declared here also needs its branch there and its name in IsBatchFlag.
CBatchCommandLine::CBatchCommandLine()
{
    m_strHelpFiles = "[FILE...]";
    m_strHelpFilesText = "FILE  A sample file to open; - is standard input (once at most). With a "
                         "batch option, each FILE in turn, through the same steps.";
    // The limits and exit statuses quoted here are plain text that nothing ties to the code that
    // applies them; they have to be changed together.
    m_strHelpEpilogue
        = "With several FILEs each readout line is FILE<TAB>readout (FILE<TAB>value with --value,\n"
          "FILE<TAB>readout<TAB>value with both), in the order of the FILEs\n"
          "(in FILE and in every message, each byte of a control character, C1 ones included,\n"
          "or of what is not UTF-8 is written \\xHH, and a backslash \\\\, so that different\n"
          "names never print the same),\n"
          "and --export OUT must contain {stem}, the FILE's name without its folder and its last\n"
          "extension (runs/a.csv gives a). A FILE that fails gets its message, naming it, and the\n"
          "others go on; the exit status is the highest of the FILEs'. While several FILEs run "
          "and\n"
          "standard error is a terminal, a progress line shows there.\n\n"
          "A FILE (or frame) whose numbers are not all its text said gets one warning line on\n"
          "standard error, naming it: lines read as 0 (not an integer from 0 to 2000), lines\n"
          "with more than blanks after their integer (12.7, 512,3), of which only the integer\n"
          "was read, a file past its 1023rd sample (only the first 1023 samples were read), and\n"
          "--single or --range past the last sample (the sample or range the readout used),\n"
          "and a figure's title, axis title or readout cut to fit its size.\n"
          "A clean FILE gives none; with --strict each of these is an error of that FILE.\n\n"
          "Examples:\n"
          "  # every run in a folder: its spectrum's bin 10, and the spectrum's plot\n"
          "  sorvel runs/*.csv --fourier --single 10 --readout --export 'out/{stem}.png'\n"
          "  # a larger set spread over two machines that share the folder, 100 FILEs a run\n"
          "  ls runs/*.csv | parallel -S host1,host2 --wd . -N 100 sorvel --range 0:99 --readout\n"
          "  # or over this machine's processors with xargs, 4 runs of 2 jobs at a time\n"
          "  ls runs/*.csv | xargs -n 100 -P 4 sorvel -j 2 --range 0:99 --readout\n"
          "  # the RMS of each of 60 frames of a serial port's samples, a line per frame\n"
          "  sorvel --follow /dev/ttyUSB0 --baud 115200 --frames 60 --range 0:1022 --rms "
          "--readout\n"
          "  # the same port's stream in a live window (no batch run)\n"
          "  sorvel --follow /dev/ttyUSB0 --baud 115200\n";
    AddOption({"dummy", "", "Fill the document (FILE's, or a new one) with the test curve.", ""});
    AddOption({"fourier", "",
        "Compute the Fourier spectrum; the options below then apply to the spectrum.", ""});
    AddOption({"single", "I",
        "Select Single and click sample I (0-based; past the last sample, the last).", ""});
    AddOption({"range", "A:B", "Select Range and drag from sample A to sample B.", ""});
    AddOption({"rms", "", "Read out the root mean square of the --range selection.", ""});
    AddOption({"average", "", "Read out the average of the --range selection.", ""});
    AddOption({"readout", "", "Print the readout line on standard output.", ""});
    AddOption({"value", "",
        "Print the readout's number alone (the value, average or RMS, with two decimals); with "
        "--readout, after the readout line and a TAB.",
        ""});
    AddOption({"export", "OUT",
        "Write the plot (OUT ending .png, .svg or .pdf) or the samples (.csv); {stem} in OUT "
        "stands for the FILE's name without folder and extension.",
        ""});
    AddOption({"strict", "",
        "Make each warning an error of its FILE or frame: exit status 1, nothing printed or "
        "written for it, the others go on.",
        ""});
    AddOption({"axis-numbers", "",
        "Draw numbered ticks on both axes and grid lines at the values in --export's pictures "
        "and in what --print and --print-to print.",
        ""});
    AddOption({"follow", "SOURCE",
        "Read SOURCE (a growing file, a FIFO, - for standard input, a device or a serial port) "
        "as a live source, one sample a line, instead of FILEs: in a window that shows its "
        "newest 1023 samples, or with --frames for the other options.",
        ""});
    AddOption({"frames", "N",
        "With --follow: run the steps on each of N frames of 1023 new samples; {frame} in "
        "--export stands for the frame's number (from 1). A SOURCE that ends first fails.",
        ""});
    AddOption({"baud", "N",
        "With --follow on a serial port: raw 8N1 at N bits per second while it is read (the "
        "port's settings put back after).",
        ""});
    AddOption({"jobs", "N",
        "Run up to N FILEs at once, in worker processes (default, and at most: the processors "
        "available); output and exit status are those of -j 1. Any of these options runs without a "
        "window and exits (but --follow SOURCE alone, or with --baud, which opens a live window): "
        "0 "
        "done, 1 a file failed, 2 bad usage or a disabled command.",
        "j"});
    DeclareFigureOptions(*this);
}

bool CBatchCommandLine::IsBatchRun() const
{
    // Batch options alone do not make a batch run: --axis-numbers with --print is a print command,
    // and a line refused as bad usage has a command of its own, so neither counts.
    return IsBatch() && (m_nShellCommand == FileNew || m_nShellCommand == FileOpen);
}

// For messages and output only: the name is in its display form, while ExportNameFor works on the
// name as given. An index past the last FILE gives an empty string.
CString CBatchCommandLine::ShownName(std::size_t nFile) const
{
    return nFile < m_files.size() ? AfxDisplayName(m_files[nFile]) : CString();
}

// "out/{stem}.png" with runs/a.csv gives "out/a.png". An index past the last FILE puts nothing in
// place of {stem}; a name without the placeholder comes back unchanged.
CString CBatchCommandLine::ExportNameFor(std::size_t nFile) const
{
    CString name = m_strExport;
    ReplaceAll(name, kStem, nFile < m_files.size() ? StemOf(m_files[nFile]) : CString());
    return name;
}

// The frame's number is written without padding: "out/{stem}-{frame}.png" with --follow
// /dev/ttyUSB0 gives "out/ttyUSB0-1.png" for nFrame 1. The caller counts from 1, as the help
// promises.
CString CBatchCommandLine::ExportNameForFrame(std::size_t nFrame) const
{
    CString name = m_strExport;
    ReplaceAll(name, kStem, StemOf(m_strFollow));
    ReplaceAll(name, kFrame, std::to_string(nFrame));
    return name;
}

int CBatchCommandLine::Jobs() const
{
    // Workers beyond the processors only queue for them, and each costs a process start.
    const int nProcessors = ProcessorsAvailable();
    // 0 means --jobs was not given, which asks for as many as there are processors. With -j 8, 4
    // processors and 3 FILEs the steps give min(8, 4) = 4 and then min(4, 3) = 3, since a worker
    // without a FILE would have nothing to do.
    const int nJobs = m_nJobs > 0 ? std::min(m_nJobs, nProcessors) : nProcessors;
    return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(nJobs), FileCount()));
}

// --follow alone sets m_bAnyBatchOption like the other options do, so the live window has to be
// taken out again here.
bool CBatchCommandLine::IsBatch() const
{
    return m_bAnyBatchOption && !IsWindowFollow();
}

bool CBatchCommandLine::IsWindowFollow() const
{
    // --baud goes with it: it sets the port the window reads.
    if (m_figure.IsFigure())
        return false;
    // Each option that needs a batch run must be at its default here. A new one has to join the
    // list, or --follow with it would open a live window and ignore it, where CheckFollow now asks
    // for --frames.
    return IsFollow() && m_nFrames == 0 && !m_bDummy && !m_bFourier
        && m_selection == Selection::None && m_statistic == Statistic::None && !m_bReadout
        && !m_bValue && m_strExport.empty() && !m_bAxisNumbers && !m_bStrict && m_nJobs == 0;
}

// Takes the command line one argument at a time. An option that needs a value only notes it in
// m_pending, and the next argument is then handed to TakeValue. Rules between options wait for the
// last argument, because options may come in any order.
void CBatchCommandLine::ParseParam(const CString& param, BOOL bFlag, BOOL bLast)
{
    // Flags match in either case, values keep theirs. For an argument that is not a flag this
    // stays empty, so the comparisons with option names below fail for it.
    const CString flag = bFlag ? AfxLowerAscii(param) : CString();
    // -j8 is -j 8.
    const bool bJoinedJobs = flag.size() > 1 && flag[0] == 'j'
        && std::all_of(
            flag.begin() + 1, flag.end(), [](unsigned char c) { return std::isdigit(c); });
    // Left alone while another option waits for its value: in "--single -j8" the -j8 falls through
    // to the branch below, which reports the missing index.
    if (bJoinedJobs && m_pending == Pending::None) {
        m_bAnyBatchOption = true;
        m_pending = Pending::Jobs;
        TakeValue(flag.substr(1));
        // This branch returns before the end of the function, so the checks between options have
        // to run here when -j8 is the last argument.
        if (bLast) {
            CheckCombination();
            CheckFiles();
            CheckFollow();
        }
        return;
    }
    if (m_pending != Pending::None) {
        // A flag cannot be a value, so "--single --rms" is refused, and --rms itself is not
        // applied. Clearing m_pending afterwards keeps the end of the line from reporting the same
        // option a second time.
        if (bFlag && flag != "h" && flag != "help" && flag != "?") {
            BadUsage(PendingNeeds() + ", not " + AfxDisplayName(m_strArgument));
            m_pending = Pending::None;
        } else if (!bFlag) {
            TakeValue(param);
        } else {
            // A request for help is honoured even in the middle of an option, so the base class
            // gets it and the waiting option is dropped without a message.
            m_pending = Pending::None;
            CCommandLineInfo::ParseParam(param, bFlag, bLast);
        }
    } else if (IsBatchFlag(flag) && IsPrintSwitchWaiting()) {
        // The print switch would otherwise never learn that its file is missing.
        m_bAnyBatchOption = true;
        BadUsage("--print and --print-to need a file name, not " + AfxDisplayName(m_strArgument));
    } else if (bFlag
        && (flag == "dummy" || flag == "fourier" || flag == "rms" || flag == "average"
            || flag == "readout" || flag == "value" || flag == "strict")) {
        m_bAnyBatchOption = true;
        if (flag == "strict") {
            m_bStrict = true;
        } else if (flag == "dummy") {
            m_bDummy = true;
        } else if (flag == "fourier") {
            m_bFourier = true;
        } else if (flag == "readout") {
            m_bReadout = true;
        } else if (flag == "value") {
            m_bValue = true;
        } else {
            const Statistic statistic = flag == "rms" ? Statistic::Rms : Statistic::Average;
            // Repeating the same statistic is harmless and passes; only --rms together with
            // --average is refused.
            if (m_statistic != Statistic::None && m_statistic != statistic)
                BadUsage("--rms and --average cannot be combined: the readout shows one statistic");
            m_statistic = statistic;
        }
    } else if (bFlag && flag == "axis-numbers") {
        // A drawing option: it goes with the print switches too, which print one file.
        m_bAnyBatchOption = true;
        m_bAxisNumbers = true;
    } else if (bFlag && (flag == "follow" || flag == "frames" || flag == "baud")) {
        m_bAnyBatchOption = true;
        // An empty SOURCE and a count of 0 stand for "not given". That works because
        // TakeFollowValue refuses both as values, so a stored one always differs from them.
        const bool bRepeated = flag == "follow" ? !m_strFollow.empty()
            : flag == "frames"                  ? m_nFrames != 0
                                                : m_nBaud != 0;
        if (bRepeated)
            BadUsage("--" + flag + " can be given only once");
        // Set even after a repeat was refused, so that the argument that follows is still taken as
        // this option's value and not as a FILE.
        m_pending = flag == "follow" ? Pending::Follow
            : flag == "frames"       ? Pending::Frames
                                     : Pending::Baud;
    } else if (bFlag && (flag == "j" || flag == "jobs")) {
        m_bAnyBatchOption = true;
        // 0 can stand for "not given" because TakeValue refuses --jobs 0.
        if (m_nJobs != 0)
            BadUsage("--jobs can be given only once");
        m_pending = Pending::Jobs;
    } else if (bFlag && (flag == "single" || flag == "range" || flag == "export")) {
        m_bAnyBatchOption = true;
        // --single and --range share m_selection, so this one test catches a repeat of either and
        // also the two together, as in "--single 3 --range 0:9".
        const bool bRepeated
            = flag == "export" ? !m_strExport.empty() : m_selection != Selection::None;
        if (bRepeated)
            BadUsage(flag == "export" ? "--export can be given only once"
                                      : "--single and --range can be given only once, and not "
                                        "together: a view holds one selection");
        m_pending = flag == "single" ? Pending::Single
            : flag == "range"        ? Pending::Range
                                     : Pending::Export;
    } else if (bFlag && IsFigureFlag(flag)) {
        m_bAnyBatchOption = true;
        // The figure options share one Pending value, so the flag is kept to tell PendingNeeds and
        // TakeValue which of them is waiting.
        m_strFigureFlag = flag;
        m_pending = Pending::Figure;
    } else {
        // FILE names, the print switches, help and unknown flags are left to the base class.
        CCommandLineInfo::ParseParam(param, bFlag, bLast);
    }

    if (!bLast)
        return;
    if (m_bAnyBatchOption && IsPrintSwitchWaiting())
        BadUsage("--print and --print-to need a file name");
    // The line ended while an option was still waiting, as in "sorvel a.csv --single".
    if (m_pending != Pending::None) {
        BadUsage(PendingNeeds());
        m_pending = Pending::None;
    }
    // The order counts: CheckFiles and CheckFollow look at m_nShellCommand first, so they stay
    // quiet for a line whose command has already become a bad-usage one.
    CheckCombination();
    CheckFiles();
    CheckFollow();
}

// The phrase has no full stop because ParseParam uses it in two ways: alone when the line ends,
// and followed by ", not ..." when a flag stands where the value belongs.
CString CBatchCommandLine::PendingNeeds() const
{
    // Without a default case, a compiler that checks switches over enums can point out a Pending
    // value that was forgotten here.
    switch (m_pending) {
    case Pending::Single:
        return "--single needs a sample index";
    case Pending::Range:
        return "--range needs a range A:B";
    case Pending::Jobs:
        return "--jobs needs a number of jobs";
    case Pending::Export:
        return "--export needs a file name";
    case Pending::Follow:
        return "--follow needs a SOURCE to read";
    case Pending::Frames:
        return "--frames needs a number of frames";
    case Pending::Baud:
        return "--baud needs a speed in bits per second";
    case Pending::Figure:
        return FigureOptionNeeds(m_strFigureFlag);
    case Pending::None:
        break;
    }
    return {};
}

void CBatchCommandLine::TakeValue(const CString& value)
{
    const Pending pending = m_pending;
    // Cleared before the value is judged, so each early return below leaves no option waiting. A
    // refused value leaves the option's fields as they were.
    m_pending = Pending::None;
    if (pending == Pending::Single) {
        const std::optional<int> index = ParseIndex(value);
        if (!index) {
            BadUsage("--single: \"" + AfxDisplayName(value)
                + "\" is not a sample index (a whole number from 0)");
            return;
        }
        m_selection = Selection::Single;
        m_nSingle = *index;
        // Kept as typed, because m_nSingle may have been clamped: "5000000000" is stored as
        // 1000000000 there.
        m_strSelection = value;
    } else if (pending == Pending::Range) {
        const std::size_t nColon = value.find(':');
        const std::optional<int> from
            = nColon == CString::npos ? std::nullopt : ParseIndex(value.substr(0, nColon));
        // The split is at the first colon, so "1:2:3" fails here on "2:3", and "5" or ":5" fails
        // for want of a start. The ends are not put in order: "9:2" is stored as 9 and 2.
        const std::optional<int> to
            = nColon == CString::npos ? std::nullopt : ParseIndex(value.substr(nColon + 1));
        if (!from || !to) {
            BadUsage("--range: \"" + AfxDisplayName(value)
                + "\" is not a range (two sample indices A:B, each a whole number from 0)");
            return;
        }
        m_selection = Selection::Range;
        m_nRangeFrom = *from;
        m_nRangeTo = *to;
        m_strSelection = value;
    } else if (pending == Pending::Jobs) {
        const std::optional<int> jobs = ParseIndex(value);
        // 0 is refused because m_nJobs uses it for "not given". Very large numbers pass, clamped
        // by ParseIndex, and Jobs() brings them down to the processors available.
        if (!jobs || *jobs == 0) {
            BadUsage("--jobs: \"" + AfxDisplayName(value)
                + "\" is not a number of jobs (a whole number from 1)");
            return;
        }
        m_nJobs = *jobs;
    } else if (pending == Pending::Follow || pending == Pending::Frames
        || pending == Pending::Baud) {
        TakeFollowValue(pending, value);
    } else if (pending == Pending::Figure) {
        // The figure parser fills m_figure and hands back its complaint; an empty message means
        // the value was taken.
        const CString message = TakeFigureOption(m_strFigureFlag, value, m_figure);
        if (!message.empty())
            BadUsage(message);
    } else if (pending == Pending::Export) {
        // The ending is judged on the text as typed, before {stem} or {frame} is filled in, so a
        // placeholder cannot supply the extension: "out/a.{stem}" is refused.
        const CString extension = AfxFileExtension(value);
        if (extension != ".png" && extension != ".svg" && extension != ".pdf"
            && extension != ".csv") {
            // "-" is a name here, not standard input, so it is shown as typed.
            const CString shown = value == kStandardInputName ? value : AfxDisplayName(value);
            BadUsage("--export: \"" + shown + "\" must end in .png, .svg, .pdf or .csv");
            return;
        }
        m_strExport = value;
    }
}

void CBatchCommandLine::CheckCombination()
{
    if (!m_bAnyBatchOption)
        return;
    // A statistic with --single, or with no selection at all, ends here too, since both leave
    // m_selection at something other than Range.
    if (m_statistic != Statistic::None && m_selection != Selection::Range)
        BadUsage(CString(m_statistic == Statistic::Rms ? "--rms" : "--average")
            + " needs --range: the statistic is taken over a range of samples");
    // Known from the line alone: without a selection every readout is empty.
    if (m_bValue && m_selection == Selection::None)
        BadUsage("--value needs --single or --range: with nothing selected the readout is empty");
    // True when no batch option but the drawing ones was given. The figure options are left out on
    // purpose, as they get their own message below. A new batch option has to be added here as
    // well as in IsWindowFollow.
    const bool bOnlyDrawing = !m_bDummy && !m_bFourier && m_selection == Selection::None
        && m_statistic == Statistic::None && !m_bReadout && !m_bValue && m_strExport.empty()
        && !m_bStrict && m_nJobs == 0 && m_strFollow.empty() && m_nFrames == 0 && m_nBaud == 0;
    if ((m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo) && !bOnlyDrawing)
        BadUsage("--print and --print-to cannot be combined with the batch options but "
                 "--axis-numbers");
    if (m_figure.IsFigure()) {
        // One chain, so one message at most, with the later tests relying on the earlier ones: the
        // size is checked against the format only once the extension is known to be a picture's. A
        // missing --export and a .csv one both stop at the second test.
        const CString extension = AfxFileExtension(m_strExport);
        if (m_nShellCommand == FilePrint || m_nShellCommand == FilePrintTo)
            BadUsage("--print and --print-to cannot be combined with the figure options: "
                     "File > Export Figure... prints a figure");
        else if (extension != ".png" && extension != ".svg" && extension != ".pdf")
            BadUsage("the figure options (--size, --font-size, --dpi, --xlabel, --ylabel, "
                     "--title, --rate, --style) need --export OUT ending .png, .svg or .pdf");
        else if (const char* pszWhy = FigureSizeFormatError(m_figure, extension))
            BadUsage(CString("--size: ") + pszWhy);
        else if (m_figure.dpi != 0 && extension != ".png")
            BadUsage("--dpi is for PNG figures: SVG and PDF figures are vectors");
    }
}

void CBatchCommandLine::CheckFiles()
{
    if (m_nShellCommand != FileNew && m_nShellCommand != FileOpen)
        return;
    // Comes before the batch test because it holds for windows too: standard input can be read to
    // its end only once.
    if (std::count(m_files.begin(), m_files.end(), CString("-")) > 1)
        BadUsage("- (standard input) can be named only once");
    // Without batch options every FILE opens in a window of its own.
    if (!m_bAnyBatchOption)
        return;
    if (m_strExport.empty())
        return;
    const bool bStem = m_strExport.find(kStem) != CString::npos;
    // With --follow the stem comes from SOURCE, so no FILE is needed.
    if (bStem && m_files.empty() && !IsFollow())
        BadUsage("--export: " + CString(kStem) + " needs a FILE to take its name from");
    // A single FILE writes a single file, so its export name needs neither {stem} nor a check for
    // duplicates.
    if (m_files.size() < 2)
        return;
    if (!bStem) {
        BadUsage("--export: with several FILEs, \"" + AfxDisplayName(m_strExport)
            + "\" must contain " + kStem + ", which stands for each FILE's name (e.g. 'out/" + kStem
            + ".png')");
        return;
    }
    // Different FILEs can end up with one export name: with "out/{stem}.png", runs/a.csv and
    // old/a.csv both give "out/a.png", and so do a.csv and a.txt. The later one would overwrite
    // the earlier, so the finished names are compared and the first duplicate refuses the line.
    std::set<CString> names;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const CString name = ExportNameFor(i);
        if (!names.insert(name).second) {
            BadUsage("--export: two FILEs would both write \"" + AfxDisplayName(name)
                + "\" (FILE names with the same stem, such as \"" + ShownName(i)
                + "\"); export them in separate runs or folders");
            return;
        }
    }
}

void CBatchCommandLine::TakeFollowValue(Pending pending, const CString& value)
{
    if (pending == Pending::Follow) {
        if (value.empty()) {
            BadUsage("--follow needs a SOURCE to read, not an empty name");
            return;
        }
        m_strFollow = value;
        return;
    }
    // ParseIndex turns larger numbers into kMaxIndex, which must not pass as a count of frames.
    // Comparing with the text tells them apart: "1000000000" is accepted, while "2000000000" gives
    // the same number from a different text and is refused.
    const std::optional<int> number = ParseIndex(value);
    if (pending == Pending::Frames) {
        // Larger counts clamp for sample indices; a number of frames is taken as typed.
        if (!number || *number == 0
            || (*number == kMaxIndex && value != std::to_string(kMaxIndex))) {
            BadUsage("--frames: \"" + AfxDisplayName(value)
                + "\" is not a number of frames (a whole number from 1 to "
                + std::to_string(kMaxIndex) + ")");
            return;
        }
        m_nFrames = *number;
        return;
    }
    // Digits alone are not enough here; the speed must also be one the port code supports.
    // ParseIndex gives no negative numbers, so the cast keeps the value.
    if (!number || !IsSupportedBaud(static_cast<unsigned long>(*number))) {
        BadUsage("--baud: \"" + AfxDisplayName(value)
            + "\" is not a serial port speed (such as 9600, 115200 or 921600)");
        return;
    }
    m_nBaud = static_cast<unsigned long>(*number);
}

void CBatchCommandLine::CheckFollow()
{
    if (!m_bAnyBatchOption || m_nShellCommand == AppBadUsage)
        return;
    const bool bFrameInExport = m_strExport.find(kFrame) != CString::npos;
    // Without a SOURCE, each option or placeholder that only makes sense for one is refused
    // instead of being silently ignored.
    if (!IsFollow()) {
        if (m_nFrames != 0 || m_nBaud != 0)
            BadUsage(CString(m_nFrames != 0 ? "--frames" : "--baud")
                + " needs --follow SOURCE: it applies to a live source");
        else if (bFrameInExport)
            BadUsage("--export: " + CString(kFrame) + " needs --follow SOURCE and --frames N");
        return;
    }
    // The first rule broken gives the message. Past the second test the line is either a plain
    // live window, which has no --dummy, --jobs or --export, or a run with at least 1 frame, so
    // the remaining tests concern only the latter. One frame may go to a fixed name; from two on,
    // each would overwrite the one before without {frame}.
    if (!m_files.empty())
        BadUsage("--follow reads SOURCE instead of FILEs: \"" + ShownName(0)
            + "\" cannot be read with it (run it separately)");
    else if (m_nFrames == 0 && !IsWindowFollow())
        BadUsage("--follow needs --frames N with the batch options: a batch run reads N frames "
                 "of 1023 samples from SOURCE (--follow SOURCE alone follows it in a window)");
    else if (m_bDummy)
        BadUsage("--dummy cannot be combined with --follow: the samples come from SOURCE");
    else if (m_nJobs != 0)
        BadUsage("--jobs cannot be combined with --follow: SOURCE's frames are read in order");
    else if (m_nFrames > 1 && !m_strExport.empty() && !bFrameInExport)
        BadUsage("--export: with several frames, \"" + AfxDisplayName(m_strExport)
            + "\" must contain " + kFrame + ", which stands for each frame's number (e.g. 'out/"
            + kFrame + ".png')");
}
