/*
 * Holds the settings table as a compile-time array in which each row's position is its id, and
 * answers lookups by id with a bounds check. Static assertions check at build time that every row
 * sits at the position of its id and has a name and a text. They also check that the
 * shell-integration id names the row whose default comes from the context-menu handler. A table
 * that breaks either rule does not compile, so FindSetting can index directly without searching.
 */
#include "SettingsTable.h"

#include <array>

namespace {

// One-letter aliases for the default sources keep each row on one line. Rows 0 and 5 are the only
// ones whose default does not come from the row's own number and text.
constexpr CSettingSource T = CSettingSource::Table;
constexpr CSettingSource M = CSettingSource::MusicFolder;
constexpr CSettingSource S = CSettingSource::ShellMenuHandler;

// Id, name, configuration key, built-in number, built-in text, source.
constexpr std::array<CSettingEntry, kSettingCount> kSettings = {{
    {0, L"General - Music Location", L"MEDIALOCATION", 0, L"", M},
    {1, L"General - Make Default Music Player", L"MAKEDEFAULTPLAYER", 1, L"", T},
    {2, L"General - Minimize To System Tray", L"MINIMIZETOSYSTRAY", 0, L"", T},
    {3, L"Minime - Always On Top", L"MINIME_ALWAYSONTOP", 0, L"", T},
    {4, L"General - Inactive Mini View Transparent", L"MINIME_INACTIVETRANSPARENT", 1, L"", T},
    {5, L"General - Enable Shell Integration", L"ENABLESHELLINTEGRATION", 0, L"", S},
    {6, L"General - Online Metadata Automatic Disc Lookup and Submit", nullptr, 1, L"", T},
    {7, L"General - Online Metadata Automatic Cover Art Submit", nullptr, 1, L"", T},
    {8, L"General - Online Metadata Automatic Ratings Submit", nullptr, 0, L"", T},
    {9, L"Startup - Mode", L"START_MODE", 0, L"", T},
    {10, L"Startup - Page", L"START_LOCATION", 0, L"", T},
    {11, L"Startup - Show Splash Screen", L"START_SHOWSPLASHSCREEN", 1, L"", T},
    {12, L"Startup - Show Tree", nullptr, 1, L"", T},
    {13, L"Startup - Show Action Window", nullptr, 1, L"", T},
    {14, L"Startup - Start Playback", L"START_PLAYBACKCURRENT", 0, L"", T},
    {15, L"Startup - Optimize Volume", L"START_OPTIMIZEVOLUME", 1, L"", T},
    {16, L"Library Server Conversion - Encoder", L"LIBCONVERSION_ENCODER", 3, L"", T},
    {17, L"Library Server Conversion - Quality", L"LIBCONVERSION_ENCODERQUALITY", 0, L"", T},
    {18, L"General - Automatically Import Files", L"AUTOIMPORT_FILES", 0, L"", T},
    {19, L"Tagging - Update Tags", L"UPDATETAGS", 1, L"", T},
    {20, L"Tagging - Use Sidecar", nullptr, 0, L"Video", T},
    {21, L"General - Windows Startup Run Mode", L"WINDOWS_STARTUP_RUN_MODE", 0, L"", T},
    {22, L"General - Jump On Play Mode Audio", nullptr, 0, L"", T},
    {23, L"General - Jump On Play Mode Video", L"JUMP_ON_PLAY_MODE_VIDEO", 3, L"", T},
    {24, L"General - Force Windowed Playback From External", nullptr, 0, L"", T},
    {25, L"General - List Double Click Mode", L"DOUBLECLICKMOD", 1, L"", T},
    {26, L"General - Play Button Mode", L"PLAYBUTTONMODE", 0, L"", T},
    {27, L"General - Previous Button Mode", L"PREVIOUSBUTTONMODE", 1, L"", T},
    {28, L"General - Show Stop Button", L"SHOWSTOPBUTTON", 1, L"", T},
    {29, L"General - Start Playback On Add", L"STARTPLAYBACKONADD", 1, L"", T},
    {30, L"General - Clear Recently Imported On Exit", L"CLEARRECENTLYIMPORTEDONEXIT", 0, L"", T},
    {31, L"General - Clear Playing Now On Exit", L"CLEARPLAYINGNOWONEXIT", 0, L"", T},
    {32, L"General - Bookmark Mode", nullptr, 0, L"", T},
    {33, L"General - Hot Key Mode", L"HOTKEY_MODE", 0, L"", T},
    {34, L"View - Show List Grid Lines", L"LIST_SHOWGRIDLINES", 1, L"", T},
    {35, L"View - List Tool Tips", L"LIST_SHOWTOOLTIPS", 1, L"", T},
    {36, L"View - List Check For Missing Files", L"LIST_CHECKFORMISSING", 1, L"", T},
    {37, L"View - List Autosize Columns", L"LIST_AUTOSIZECOLUMNS", 0, L"", T},
    {38, L"View - Left Mouse Lasso", L"LIST_LEFTMOUSELASSO", 0, L"", T},
    {39, L"View - Auto Expand Tree", L"AUTOEXPANDTREE", 1, L"", T},
    {40, L"View - Auto Size Tree", L"AUTOSIZETREE", 0, L"", T},
    {41, L"Sorting - Auto Save List Sorting", L"SORTING_AUTOSAVELISTSORT", 1, L"", T},
    {42, L"View - Auto Size Truncate Long Values", L"AUTOSIZETRUNCATELONG", 1, L"", T},
    {43, L"View - Right Click MRU Count", L"MENUMRUCOUNT_RIGHTCLICK", 1, L"", T},
    {44, L"Ripping - Auto Rip Mode", L"RIP_AUTORIPMODE", 1, L"", T},
    {45, L"Ripping - Analyze Audio During Ripping", L"RIP_ANALYZEAUDIO", 1, L"", T},
    {46, L"Ripping - Get Cover Art After Ripping", L"RIP_RETRIEVECOVERART", 1, L"", T},
    {47, L"Ripping - Show Recently Ripped Playlist After Ripping", L"RIP_SHOWRECENTLYRIPPEDPLAYLIST", 1, L"", T},
    {48, L"Ripping - Eject After Ripping", L"RIP_EJECT", 1, L"", T},
    {49, L"Ripping - Play Sound After Ripping", L"RIP_PLAYSOUNDWHENCOMPLETE", 0, L"", T},
    {50, L"Ripping - Complete Sound File", L"RIP_SOUNDFILE", 0, L"chord.wav", T},
    {51, L"Burning - Complete Sound File", L"BURN_SOUNDFILE", 0, L"chord.wav", T},
    {52, L"Burning - Play Sound After Burn", L"BURN_PLAYSOUND_AFTER_BURN", 0, L"", T},
    {53, L"Burning - ISO Version", L"BURN_ISO_VERSION", 1, L"", T},
    {54, L"Burning - Use Playback Settings", L"BURN_USE_PLAYBACK_SETTINGS", 0, L"", T},
    {55, L"Burning - Writer Name", L"BURN_WRITER_NAME", 0, L"", T},
    {56, L"Burning - Eject After Burn", L"BURN_EJECT", 1, L"", T},
    {57, L"Burning - Test Mode", L"BURN_TEST_MODE", 0, L"", T},
    {58, L"Burning - Write CD Text", L"BURN_WRITE_CD_TEXT", 1, L"", T},
    {59, L"Burning - Close Disc", L"BURN_CLOSE_DISK", 0, L"", T},
    {60, L"Burning - Data File System", L"BURN_DATA_FILE_SYSTEM", 0, L"", T},
    {61, L"File Associations - Play Audio CDs", L"ASSOC_AUDIO_CD", 1, L"", T},
    {62, L"Library Server Conversion - Convert audio files", L"LIBCONVERSION_ENABLE", 0, L"", T},
    {63, L"Ripping - Show QMDB Multi Match", nullptr, 1, L"", T},
    {64, L"Ripping - Show QMDB Submission", nullptr, 1, L"", T},
    {65, L"Ripping - Show QMDB Failure", nullptr, 1, L"", T},
    {66, L"Ripping - Overwrite Existing", nullptr, 0, L"", T},
    {67, L"Ripping - Cue File Support", nullptr, 0, L"", T},
    {68, L"Ripping - Cue File Template", nullptr, 0, L"", T},
    {69, L"Ripping - Auto Create Secure Mode Log File", nullptr, 0, L"", T},
    {70, L"Ripping - Max Ripping Processes", nullptr, 1, L"", T},
    {71, L"Ripping - Max Encoding Processes", nullptr, 3, L"", T},
    {72, L"Ripping - Max Combined Processes", nullptr, 4, L"", T},
    {73, L"Ripping - Encode and Rip Concurrently", nullptr, 1, L"", T},
    {74, L"Startup - Always load default library", L"START_ALWAYS_LOAD_DEFAULT_LIBRARY", 0, L"", T},
}};

// FindSetting indexes by id: a row out of place would answer for the wrong setting.
constexpr bool IdsMatchPositions()
{
    // A row left out at the end also fails here. std::array value-initializes any missing trailing
    // entries, so with only 74 rows, entry 74 would have Id 0 and a null name. A 76th row does not
    // compile at all, since it would be too many initializers.
    for (std::size_t i = 0; i < kSettings.size(); ++i)
        if (kSettings[i].Id != i || kSettings[i].Name == nullptr || kSettings[i].Text == nullptr)
            return false;
    return true;
}
// Inserting a row in the middle breaks the build until every later id is renumbered and
// kSettingCount is raised. ConfigurationKey is not checked, because null there is allowed and
// means the configuration cannot change that setting.
static_assert(IdsMatchPositions());
// kSettingShellIntegration is 5, the row of "General - Enable Shell Integration". Changing either
// the constant or that row's source makes this assertion fail.
static_assert(kSettings[kSettingShellIntegration].Source == CSettingSource::ShellMenuHandler);

}  // namespace

const CSettingEntry* FindSetting(unsigned id)
{
    // Valid ids run from 0 to 74: id 74 gives the "Startup - Always load default library" row, and
    // 75 or more gives null. Name and Text of a returned row are never null, by the assertion
    // above, but ConfigurationKey may be.
    return id < kSettings.size() ? &kSettings[id] : nullptr;
}
