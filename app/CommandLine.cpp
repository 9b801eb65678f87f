/*
 * Turns the program's arguments into an Options value and refuses combinations that cannot run
 * together. One pass over the arguments fills the fields; the checks between options run after it,
 * so the order in which options are given does not matter to them. The first problem ends the
 * parse and comes back as text in ParseResult::error, which a caller must look at before it uses
 * the options. Nothing is printed or opened here; the usage text is likewise returned for the
 * caller to print.
 */
#include "CommandLine.h"

#include "platform/core/NumberText.h"
#include "platform/render/DetailBudget.h"

namespace app {

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    // Stores the message in the shared result and returns a copy of it, so a failed parse still
    // carries the options read up to that point.
    auto fail = [&](std::string error) {
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // An option that takes a value must be listed here as well as in the chain below.
        // Otherwise v stays empty in its branch and the value is read as the next argument.
        bool takesValue = a == "--data-dir" || a == "--seed" || a == "--calibrate" || a == "--script" ||
                          a == "--autoplay" || a == "--audio-out" || a == "--screen" || a == "--bot-shop" ||
                          a == "--duel-log" || a == "--autoplay-to" || a == "--detail" ||
                          a == "--frame-budget";
        if (takesValue) {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            // Moves i past the value, whatever it looks like: "--data-dir --debug" makes "--debug"
            // the folder. The reference a still names the option, so the messages below stay
            // right.
            v = args[++i];
            // An empty string in Options means "not given", so an empty value would silently count
            // as no option at all.
            if (v.empty()) return fail(a + " needs a non-empty value");
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--print-save") {
            o.printSave = true;
        } else if (a == "--older-framework") {
            o.olderFramework = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--data-dir") {
            o.dataDir = v;
        } else if (a == "--calibrate") {
            o.calibrate = v;
        } else if (a == "--script") {
            o.script = v;
        } else if (a == "--audio-out") {
            o.audioOut = v;
        } else if (a == "--seed") {
            auto n = engine::NumberText::ParseInt32(v);
            // The sign is checked before the cast, which would turn -1 into 4294967295. As the
            // number is read as an Int32, the largest seed is 2147483647.
            if (!n || *n < 0) return fail("--seed needs a whole number from 0, not '" + v + "'");
            o.seed = static_cast<std::uint32_t>(*n);
        } else if (a == "--autoplay") {
            auto n = engine::NumberText::ParseInt32(v);
            if (!n || *n < 1) return fail("--autoplay needs a number of levels from 1, not '" + v + "'");
            o.autoplay = *n;
        } else if (a == "--screen") {
            // "1280x720" has its x at 4, giving "1280" and "720". Without an x, find returns npos:
            // the first substr takes the whole text and h stays empty, so the value is refused
            // below.
            std::size_t x = v.find('x');
            auto w = engine::NumberText::ParseInt32(v.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : engine::NumberText::ParseInt32(v.substr(x + 1));
            if (!w || !h || *w < 64 || *h < 64 || *w > 8192 || *h > 8192)
                return fail("--screen needs WIDTHxHEIGHT in pixels, each 64 to 8192, not '" + v + "'");
            o.screenWidth = *w;
            o.screenHeight = *h;
        } else if (a == "--bot-shop") {
            // RunAutoplay looks the same names up again and falls back to items for one it does
            // not know, so a new name has to be added in both places.
            if (v != "none" && v != "items" && v != "all")
                return fail("--bot-shop needs none, items or all, not '" + v + "'");
            o.botShop = v;
        } else if (a == "--duel-log") {
            o.duelLog = v;
        } else if (a == "--autoplay-to") {
            auto n = engine::NumberText::ParseInt32(v);
            if (!n || *n < 1) return fail("--autoplay-to needs a level number from 1, not '" + v + "'");
            o.autoplayTo = *n;
        } else if (a == "--detail") {
            // "auto" is tested apart from the level names because it asks for stepping between
            // levels and not for one of them.
            if (v != "auto" && !engine::DetailBudget::LevelNamed(v))
                return fail("--detail needs auto, full, still, near or low, not '" + v + "'");
            o.detail = v;
        } else if (a == "--frame-budget") {
            auto ms = engine::NumberText::ParseFloat(v);
            // Written as a negated range so that a NaN is refused too: both comparisons are false
            // for it, whereas "below 1 or above 100" would let it through.
            if (!ms || !(*ms >= 1 && *ms <= 100))
                return fail("--frame-budget needs milliseconds from 1 to 100, not '" + v + "'");
            o.frameBudget = *ms;
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Counts the modes asked for: --script and --autoplay together give 2 and are refused.
    // --headless is not counted, since it may stand beside any of them, and a repeated option
    // counts once because its last value has replaced the earlier one.
    int modes = (!o.calibrate.empty() ? 1 : 0) + (!o.script.empty() ? 1 : 0) + (o.autoplay > 0 ? 1 : 0) +
                (o.printSave ? 1 : 0);
    if (modes > 1) return fail("--calibrate, --script, --autoplay and --print-save exclude each other");
    if (!o.calibrate.empty() && !o.dataDir.empty())
        return fail("--calibrate never touches a save; leave out --data-dir");
    if (!o.audioOut.empty() && o.script.empty() && o.autoplay == 0)
        return fail("--audio-out records the sound of a --script or --autoplay run; give one of them");
    if (o.olderFramework && (!o.calibrate.empty() || o.autoplay > 0))
        return fail(
            "--older-framework runs the older game loop's own scenes: no --calibrate or --autoplay there");
    // Headless frames are never measured: their pictures stay at one level.
    if (o.RunsHeadless() && (o.detail == "auto" || o.frameBudget > 0))
        return fail(
            "--detail auto and --frame-budget follow a window's frames; a headless run draws at "
            "one level (--detail full, still, near or low)");
    // Headless runs with a budget have already been turned away, so this concerns a window. An
    // empty detail passes, because a window then steps by itself.
    if (o.frameBudget > 0 && !o.detail.empty() && o.detail != "auto")
        return fail("--frame-budget steps the detail; a pinned --detail " + o.detail + " never steps");
    // Compares with the defaults in Options. If the default of botShop changes there, "items" must
    // change here too, or each run without --autoplay would be refused.
    bool botOptions = o.botShop != "items" || !o.duelLog.empty() || o.autoplayTo > 0;
    if (botOptions && o.autoplay == 0)
        return fail("--bot-shop, --duel-log and --autoplay-to need --autoplay");
    return result;
}

// The text is kept in step with ParseCommandLine by hand, and so are the defaults it quotes. Its
// last line needs its newline, because the caller prints the string as it is.
std::string Usage() {
    return "usage: archer-duel [--headless] [--data-dir DIR] [--seed N] [--screen WxH]\n"
           "                   [--calibrate LEVEL | --print-save | --script FILE|- | --autoplay N]\n"
           "                   [--bot-shop none|items|all] [--duel-log FILE] [--autoplay-to LEVEL]\n"
           "                   [--older-framework] [--debug] [--audio-out FILE.wav]\n"
           "                   [--detail auto|full|still|near|low] [--frame-budget MS]\n"
           "  --headless        run without a window, as fast as the machine goes; alone, it reads\n"
           "                    driver commands from standard input (as --script -)\n"
           "  --data-dir DIR    keep the save in DIR instead of the user's data folder\n"
           "  --seed N          seed the random generator (reproducible runs)\n"
           "  --screen WxH      the window's size (shrunk to fit the display), or the headless screen's\n"
           "                    (default 1280x720 in a window, 1080x1920 headless)\n"
           "  --calibrate LEVEL measure which enemy angles hit the player in LEVEL (a scene name, or its\n"
           "                    position in the scene list from 1) and print the result line\n"
           "  --print-save      print every key of the save with its type and value, sorted by key\n"
           "  --script FILE     play headless by the driver commands in FILE ('-': standard input)\n"
           "  --autoplay N      let the bot play N levels headless, one line per level and a summary\n"
           "  --bot-shop WHAT   what the bot buys: none, items (bows and archers; the default) or all\n"
           "                    (items and special arrows, which it then shoots)\n"
           "  --duel-log FILE   the bot appends one JSON line per duel to FILE\n"
           "  --autoplay-to L   the bot stops once it has won level L\n"
           "  --older-framework start the older game-loop framework's own scenes instead of the game\n"
           "  --debug           open the developer's debug overlay (scene, arrow, skin, bow, win/lose)\n"
           "  --audio-out FILE  with --script or --autoplay: mix the game's sound in game time into FILE\n"
           "                    (a 48 kHz stereo WAV; the same seed writes the same file)\n"
           "  --detail LEVEL    how much scenery is drawn: full; still (no swaying leaves, no birds);\n"
           "                    near (also far props coarser, far grass and low bushes gone); low (also\n"
           "                    no scattered props); auto (the default in a window) steps between them\n"
           "                    by the measured frame time. Headless runs draw full unless given one\n"
           "  --frame-budget MS with auto detail: the drawn frame's budget in milliseconds (default 8)\n";
}

}  // namespace app
