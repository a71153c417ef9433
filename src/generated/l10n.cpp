#include "l10n.h"

#include "intl/message_lookup.h"
#include "intl/messages_all.h"
#include "intl/messages_en.h"

#include <QJSEngine>
#include <QRegularExpression>

namespace orv {

namespace {

// "zh", "zh_CN", "zh-Hans-CN" -> ("zh", "CN"); a country is two letters or three digits.
QString localeNameOf(const QString &locale)
{
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    static const QRegularExpression country(QStringLiteral("^([A-Za-z]{2}|[0-9]{3})$"));
    const QStringList parts = locale.split(separators);
    QString name = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (country.match(parts[i]).hasMatch())
            return name + QLatin1Char('_') + parts[i];
    }
    return name;
}

} // namespace

S &S::of()
{
    // Lives for the whole run, past any QML engine that holds it.
    static S *const instance = new S;
    return *instance;
}

S *S::create(QQmlEngine *, QJSEngine *)
{
    S *instance = &of();
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

S &S::load(const QString &locale)
{
    const QString name = localeNameOf(locale);
    intl::initializeMessages(name);
    const std::optional<QString> before = intl::currentLocale();
    intl::setCurrentLocale(intl::canonicalizedLocale(name));
    S &s = of();
    if (before != intl::currentLocale())
        emit s.languageChanged();
    return s;
}

QString S::text(const QString &key) const
{
    const auto english = intl::messages_en::messages().lookupMessage(key);
    return intl::message(key, english.value_or(key));
}

QStringList AppLocalizationDelegate::supportedLocales()
{
    return {QStringLiteral("en"), QStringLiteral("zh")};
}

bool AppLocalizationDelegate::isSupported(const QString &locale) const
{
    return supportedLocales().contains(intl::shortLocale(locale));
}

QString S::AIChat() const { return intl::message(QStringLiteral("AIChat"), QStringLiteral("AI Chat")); }
QString S::AList() const { return intl::message(QStringLiteral("AList"), QStringLiteral("Create a New List")); }
QString S::AMFavorites() const { return intl::message(QStringLiteral("AMFavorites"), QStringLiteral("Add Favorites")); }
QString S::APlist() const { return intl::message(QStringLiteral("APlist"), QStringLiteral("Add To List")); }
QString S::AllChatStoredServer() const { return intl::message(QStringLiteral("AllChatStoredServer"), QStringLiteral("All AI chat records will be stored on the server")); }
QString S::AreClearCache() const { return intl::message(QStringLiteral("AreClearCache"), QStringLiteral("Are you sure to clear?")); }
QString S::AreReset() const { return intl::message(QStringLiteral("AreReset"), QStringLiteral("Are you sure to reset?")); }
QString S::Ascend() const { return intl::message(QStringLiteral("Ascend"), QStringLiteral("Asc Order")); }
QString S::AtLeast3Items() const { return intl::message(QStringLiteral("AtLeast3Items"), QStringLiteral("At least 3 items must be met")); }
QString S::AudioBook() const { return intl::message(QStringLiteral("AudioBook"), QStringLiteral("AudioBook")); }
QString S::AutoMark() const { return intl::message(QStringLiteral("AutoMark"), QStringLiteral("Auto-Mark as Played")); }
QString S::Browse() const { return intl::message(QStringLiteral("Browse"), QStringLiteral("Browse")); }
QString S::CList() const { return intl::message(QStringLiteral("CList"), QStringLiteral("Clear List")); }
QString S::CStandard() const { return intl::message(QStringLiteral("CStandard"), QStringLiteral("Chinese")); }
QString S::Cache() const { return intl::message(QStringLiteral("Cache"), QStringLiteral("Cache")); }
QString S::Cancel() const { return intl::message(QStringLiteral("Cancel"), QStringLiteral("Cancel")); }
QString S::Characters3Types() const { return intl::message(QStringLiteral("Characters3Types"), QStringLiteral(">8 characters, >3 types")); }
QString S::ChatHistory() const { return intl::message(QStringLiteral("ChatHistory"), QStringLiteral("Chat History")); }
QString S::ClearCache() const { return intl::message(QStringLiteral("ClearCache"), QStringLiteral("Clear Cache")); }
QString S::CompleteThinking() const { return intl::message(QStringLiteral("CompleteThinking"), QStringLiteral("Complete Thinking")); }
QString S::ComplexityRequirements() const { return intl::message(QStringLiteral("ComplexityRequirements"), QStringLiteral("Complexity requirements:")); }
QString S::Confirm() const { return intl::message(QStringLiteral("Confirm"), QStringLiteral("Confirm")); }
QString S::ConnectionFailure() const { return intl::message(QStringLiteral("ConnectionFailure"), QStringLiteral("Connection failure, please try again later")); }
QString S::ContinueToUse() const { return intl::message(QStringLiteral("ContinueToUse"), QStringLiteral("Continue to use (not recommended)")); }
QString S::Copy() const { return intl::message(QStringLiteral("Copy"), QStringLiteral("Copy")); }
QString S::CopyClipboard() const { return intl::message(QStringLiteral("CopyClipboard"), QStringLiteral("Copy to clipboard")); }
QString S::CopyCode() const { return intl::message(QStringLiteral("CopyCode"), QStringLiteral("Copy verification code")); }
QString S::CopySuccess() const { return intl::message(QStringLiteral("CopySuccess"), QStringLiteral("Copy successful")); }
QString S::CopyToDevices() const { return intl::message(QStringLiteral("CopyToDevices"), QStringLiteral("Copy to clipboard for use on other devices")); }
QString S::CopyUserID() const { return intl::message(QStringLiteral("CopyUserID"), QStringLiteral("Copy User ID")); }
QString S::CurrentID() const { return intl::message(QStringLiteral("CurrentID"), QStringLiteral("Current ID")); }
QString S::CurrentLength() const { return intl::message(QStringLiteral("CurrentLength"), QStringLiteral("Current")); }
QString S::CustomID() const { return intl::message(QStringLiteral("CustomID"), QStringLiteral("Custom ID")); }
QString S::CustomIDUpdated() const { return intl::message(QStringLiteral("CustomIDUpdated"), QStringLiteral("Custom user ID has been updated")); }
QString S::DCompleted() const { return intl::message(QStringLiteral("DCompleted"), QStringLiteral("Download completed")); }
QString S::DData() const { return intl::message(QStringLiteral("DData"), QStringLiteral("Download Data")); }
QString S::DFailed() const { return intl::message(QStringLiteral("DFailed"), QStringLiteral("Download failed")); }
QString S::DFavorites() const { return intl::message(QStringLiteral("DFavorites"), QStringLiteral("Delete all favorites")); }
QString S::DMode() const { return intl::message(QStringLiteral("DMode"), QStringLiteral("Dark Mode")); }
QString S::Descending() const { return intl::message(QStringLiteral("Descending"), QStringLiteral("Des Order")); }
QString S::Describe1() const { return intl::message(QStringLiteral("Describe1"), QStringLiteral("1.After enabling the cache, please do not quickly switch between the previous and next songs")); }
QString S::Describe2() const { return intl::message(QStringLiteral("Describe2"), QStringLiteral("2.The cached MP3 can be played even without a network connection")); }
QString S::Describe3() const { return intl::message(QStringLiteral("Describe3"), QStringLiteral("3.Please note the phone space capacity, 1204 messages, 32kbps|25G, 128kbps|100G")); }
QString S::DisListen() const { return intl::message(QStringLiteral("DisListen"), QStringLiteral("Listened")); }
QString S::DisNListen() const { return intl::message(QStringLiteral("DisNListen"), QStringLiteral("UnListened")); }
QString S::DoNotPrivacyInformation() const { return intl::message(QStringLiteral("DoNotPrivacyInformation"), QStringLiteral("Do not enter any personal privacy information")); }
QString S::EName() const { return intl::message(QStringLiteral("EName"), QStringLiteral("Enter the name")); }
QString S::EOriginal() const { return intl::message(QStringLiteral("EOriginal"), QStringLiteral("English Original")); }
QString S::EachYear() const { return intl::message(QStringLiteral("EachYear"), QStringLiteral("Each year")); }
QString S::EnterCode() const { return intl::message(QStringLiteral("EnterCode"), QStringLiteral("Enter Verification Vode")); }
QString S::EnterIDChatRecords() const { return intl::message(QStringLiteral("EnterIDChatRecords"), QStringLiteral("Enter the same ID on other devices to synchronize chat records")); }
QString S::EnterUserID() const { return intl::message(QStringLiteral("EnterUserID"), QStringLiteral("Enter user ID")); }
QString S::FDevice() const { return intl::message(QStringLiteral("FDevice"), QStringLiteral("Follow your device's light/dark mode")); }
QString S::FSystem() const { return intl::message(QStringLiteral("FSystem"), QStringLiteral("Follow System")); }
QString S::FontSettings() const { return intl::message(QStringLiteral("FontSettings"), QStringLiteral("Font Settings")); }
QString S::GenerateAgain() const { return intl::message(QStringLiteral("GenerateAgain"), QStringLiteral("Generate UUID again")); }
QString S::IDFormatOK() const { return intl::message(QStringLiteral("IDFormatOK"), QStringLiteral("The ID format meets the requirements")); }
QString S::IDGenerationMethod() const { return intl::message(QStringLiteral("IDGenerationMethod"), QStringLiteral("Select ID generation method")); }
QString S::IDIsTooSimple() const { return intl::message(QStringLiteral("IDIsTooSimple"), QStringLiteral("This ID is too simple and easy to guess")); }
QString S::IDLengthLeast8() const { return intl::message(QStringLiteral("IDLengthLeast8"), QStringLiteral("ID length should be at least 8 digits")); }
QString S::IDStrength() const { return intl::message(QStringLiteral("IDStrength"), QStringLiteral("ID strength")); }
QString S::IDSynchronization() const { return intl::message(QStringLiteral("IDSynchronization"), QStringLiteral("Custom ID for multi device synchronization")); }
QString S::Instructions() const { return intl::message(QStringLiteral("Instructions"), QStringLiteral("Instructions:")); }
QString S::LHSettings() const { return intl::message(QStringLiteral("LHSettings"), QStringLiteral("Listening History Settings")); }
QString S::LMode() const { return intl::message(QStringLiteral("LMode"), QStringLiteral("Light Mode")); }
QString S::LPButton() const { return intl::message(QStringLiteral("LPButton"), QStringLiteral("2.Long-press verification code or click 'Copy' button")); }
QString S::LSettings() const { return intl::message(QStringLiteral("LSettings"), QStringLiteral("Settings")); }
QString S::ListenStat() const { return intl::message(QStringLiteral("ListenStat"), QStringLiteral("Listening Data Statistics")); }
QString S::Lyrics() const { return intl::message(QStringLiteral("Lyrics"), QStringLiteral("Lyrics")); }
QString S::MRecords() const { return intl::message(QStringLiteral("MRecords"), QStringLiteral("Record Message")); }
QString S::MSetting() const { return intl::message(QStringLiteral("MSetting"), QStringLiteral("Manual Setting")); }
QString S::MarkCompleted() const { return intl::message(QStringLiteral("MarkCompleted"), QStringLiteral("Mark completed at last 15s")); }
QString S::ModifyUserID() const { return intl::message(QStringLiteral("ModifyUserID"), QStringLiteral("Modify User ID")); }
QString S::MyFavorites() const { return intl::message(QStringLiteral("MyFavorites"), QStringLiteral("My Favorites")); }
QString S::NewConversation() const { return intl::message(QStringLiteral("NewConversation"), QStringLiteral("New Conversation")); }
QString S::NoContent() const { return intl::message(QStringLiteral("NoContent"), QStringLiteral("No content")); }
QString S::NotDownloadedClickTo() const { return intl::message(QStringLiteral("NotDownloadedClickTo"), QStringLiteral("Click to start downloading")); }
QString S::NotSet() const { return intl::message(QStringLiteral("NotSet"), QStringLiteral("Not set")); }
QString S::Notice() const { return intl::message(QStringLiteral("Notice"), QStringLiteral("Notice")); }
QString S::OnButton() const { return intl::message(QStringLiteral("OnButton"), QStringLiteral("3.On the target device, enter the verification code and tap 'Download data' button")); }
QString S::OpenCache() const { return intl::message(QStringLiteral("OpenCache"), QStringLiteral("Open Cache")); }
QString S::Playing() const { return intl::message(QStringLiteral("Playing"), QStringLiteral("Playing")); }
QString S::Reading() const { return intl::message(QStringLiteral("Reading"), QStringLiteral("Reading")); }
QString S::Recommendation() const { return intl::message(QStringLiteral("Recommendation"), QStringLiteral("Recommendation")); }
QString S::ReinstallingResetID() const { return intl::message(QStringLiteral("ReinstallingResetID"), QStringLiteral("Reinstalling the program will reset the user ID")); }
QString S::ResetRecord() const { return intl::message(QStringLiteral("ResetRecord"), QStringLiteral("Reset listening records")); }
QString S::SKbps() const { return intl::message(QStringLiteral("SKbps"), QStringLiteral("32kbps--15MB for one hour recording")); }
QString S::SKbpsE() const { return intl::message(QStringLiteral("SKbpsE"), QStringLiteral("32kbps--15MB for one hour recording")); }
QString S::SMCache() const { return intl::message(QStringLiteral("SMCache"), QStringLiteral("experimental，Download and cache audio while playing it")); }
QString S::SelectClassicsChapters() const { return intl::message(QStringLiteral("SelectClassicsChapters"), QStringLiteral("Select Classics and Chapters")); }
QString S::Sheet() const { return intl::message(QStringLiteral("Sheet"), QStringLiteral("Sheet")); }
QString S::StartAIChat() const { return intl::message(QStringLiteral("StartAIChat"), QStringLiteral("Start AI chat")); }
QString S::SupportsTypes() const { return intl::message(QStringLiteral("SupportsTypes"), QStringLiteral("uppercase,lowercase,numbers,special symbols")); }
QString S::TapButton() const { return intl::message(QStringLiteral("TapButton"), QStringLiteral("1.Click 'Upload data' button，upload Favorites,Playlists,Listened")); }
QString S::TextIntensity1() const { return intl::message(QStringLiteral("TextIntensity1"), QStringLiteral("Strong")); }
QString S::TextIntensity2() const { return intl::message(QStringLiteral("TextIntensity2"), QStringLiteral("Good")); }
QString S::TextIntensity3() const { return intl::message(QStringLiteral("TextIntensity3"), QStringLiteral("General")); }
QString S::TextIntensity4() const { return intl::message(QStringLiteral("TextIntensity4"), QStringLiteral("Weak")); }
QString S::TextIntensity5() const { return intl::message(QStringLiteral("TextIntensity5"), QStringLiteral("Very weak")); }
QString S::Tips() const { return intl::message(QStringLiteral("Tips"), QStringLiteral("Tips")); }
QString S::UAvailable() const { return intl::message(QStringLiteral("UAvailable"), QStringLiteral("Update Available!")); }
QString S::UDaily() const { return intl::message(QStringLiteral("UDaily"), QStringLiteral("5.Uploaded data expires daily (automatically deleted at 00:00 UTC)")); }
QString S::UUIDAutomaticGeneration() const { return intl::message(QStringLiteral("UUIDAutomaticGeneration"), QStringLiteral("Currently using UUID automatic generation")); }
QString S::UUIDGeneration() const { return intl::message(QStringLiteral("UUIDGeneration"), QStringLiteral("UUID Generation")); }
QString S::UniqueNoSet() const { return intl::message(QStringLiteral("UniqueNoSet"), QStringLiteral("Unique identifier, no need to set")); }
QString S::UploadData() const { return intl::message(QStringLiteral("UploadData"), QStringLiteral("Upload Data")); }
QString S::UploadMinutes() const { return intl::message(QStringLiteral("UploadMinutes"), QStringLiteral("4.Upload frequency limited to once per 10 minutes")); }
QString S::UserIDCannotBeEmpty() const { return intl::message(QStringLiteral("UserIDCannotBeEmpty"), QStringLiteral("User ID cannot be empty")); }
QString S::UserIdentity() const { return intl::message(QStringLiteral("UserIdentity"), QStringLiteral("User Identity")); }
QString S::UsingCustomID() const { return intl::message(QStringLiteral("UsingCustomID"), QStringLiteral("Using Custom ID")); }
QString S::VCode() const { return intl::message(QStringLiteral("VCode"), QStringLiteral("Verification code")); }
QString S::WantContinueSaving() const { return intl::message(QStringLiteral("WantContinueSaving"), QStringLiteral("It is recommended to use at least 4 character types for the ID. Do you want to continue saving?")); }
QString S::WeakIDWarning() const { return intl::message(QStringLiteral("WeakIDWarning"), QStringLiteral("Weak ID warning")); }
QString S::WeakIDWarning1() const { return intl::message(QStringLiteral("WeakIDWarning1"), QStringLiteral("The security of the ID you entered is low.")); }
QString S::WeakIDWarning2() const { return intl::message(QStringLiteral("WeakIDWarning2"), QStringLiteral("Strongly recommend using more complex IDs.")); }
QString S::WeakIDWarning3() const { return intl::message(QStringLiteral("WeakIDWarning3"), QStringLiteral("Do you still want to continue using it?")); }
QString S::YourUserID() const { return intl::message(QStringLiteral("YourUserID"), QStringLiteral("Your User ID")); }
QString S::aboutApp() const { return intl::message(QStringLiteral("aboutApp"), QStringLiteral("About Application")); }
QString S::activeFontSize() const { return intl::message(QStringLiteral("activeFontSize"), QStringLiteral("Active FontSize")); }
QString S::activeHeight() const { return intl::message(QStringLiteral("activeHeight"), QStringLiteral("Active Height")); }
QString S::album() const { return intl::message(QStringLiteral("album"), QStringLiteral("album")); }
QString S::all() const { return intl::message(QStringLiteral("all"), QStringLiteral("All")); }
QString S::appSetting() const { return intl::message(QStringLiteral("appSetting"), QStringLiteral("Application Setting")); }
QString S::assistance() const { return intl::message(QStringLiteral("assistance"), QStringLiteral("Assistance")); }
QString S::canYourself() const { return intl::message(QStringLiteral("canYourself"), QStringLiteral("Please introduce yourself")); }
QString S::cancel() const { return intl::message(QStringLiteral("cancel"), QStringLiteral("Cancel")); }
QString S::capitalLetters() const { return intl::message(QStringLiteral("capitalLetters"), QStringLiteral("Capital Letters")); }
QString S::chatWillCleanedUp() const { return intl::message(QStringLiteral("chatWillCleanedUp"), QStringLiteral("AI chat records will be regularly cleaned up")); }
QString S::clickToPlay() const { return intl::message(QStringLiteral("clickToPlay"), QStringLiteral("Click To Play")); }
QString S::clickToRetry() const { return intl::message(QStringLiteral("clickToRetry"), QStringLiteral("Click the button on the right to retry")); }
QString S::closingInstructions() const { return intl::message(QStringLiteral("closingInstructions"), QStringLiteral("Hide the player and lyrics reading entry after closing")); }
QString S::confirmDeletion() const { return intl::message(QStringLiteral("confirmDeletion"), QStringLiteral("Confirm deletion")); }
QString S::confirmStart() const { return intl::message(QStringLiteral("confirmStart"), QStringLiteral("Confirm start ?")); }
QString S::contentAlignment() const { return intl::message(QStringLiteral("contentAlignment"), QStringLiteral("Content Alignment")); }
QString S::contentGeneratedAI() const { return intl::message(QStringLiteral("contentGeneratedAI"), QStringLiteral("The content is generated by AI based on the Authorized Version of the Bible and the preaching of the Brother Halvard. Please carefully discern")); }
QString S::copied() const { return intl::message(QStringLiteral("copied"), QStringLiteral("Copied")); }
QString S::currentVer() const { return intl::message(QStringLiteral("currentVer"), QStringLiteral("Current")); }
QString S::dataLoading() const { return intl::message(QStringLiteral("dataLoading"), QStringLiteral("Data loading")); }
QString S::dataManagement() const { return intl::message(QStringLiteral("dataManagement"), QStringLiteral("Data Management")); }
QString S::dataSync() const { return intl::message(QStringLiteral("dataSync"), QStringLiteral("Data Sync")); }
QString S::delete_() const { return intl::message(QStringLiteral("delete"), QStringLiteral("Delete")); }
QString S::deleteRecord() const { return intl::message(QStringLiteral("deleteRecord"), QStringLiteral("Left swipe to delete")); }
QString S::deleteSession() const { return intl::message(QStringLiteral("deleteSession"), QStringLiteral("Delete session")); }
QString S::download() const { return intl::message(QStringLiteral("download"), QStringLiteral("Download")); }
QString S::downloadComplete() const { return intl::message(QStringLiteral("downloadComplete"), QStringLiteral("Download complete")); }
QString S::downloadFailed() const { return intl::message(QStringLiteral("downloadFailed"), QStringLiteral("Download failed: ")); }
QString S::downloadTimeout() const { return intl::message(QStringLiteral("downloadTimeout"), QStringLiteral("Download timeout, click retry")); }
QString S::downloaded() const { return intl::message(QStringLiteral("downloaded"), QStringLiteral("Downloaded")); }
QString S::downloading() const { return intl::message(QStringLiteral("downloading"), QStringLiteral("Downloading")); }
QString S::downloading1() const { return intl::message(QStringLiteral("downloading1"), QStringLiteral("Downloading…")); }
QString S::downloadingDoNotClose() const { return intl::message(QStringLiteral("downloadingDoNotClose"), QStringLiteral("Downloading, do not close the page")); }
QString S::enableAudioPlayback() const { return intl::message(QStringLiteral("enableAudioPlayback"), QStringLiteral("Enable Audio Playback")); }
QString S::enterQuestion() const { return intl::message(QStringLiteral("enterQuestion"), QStringLiteral("Enter your question")); }
QString S::fileSizeIsLarge() const { return intl::message(QStringLiteral("fileSizeIsLarge"), QStringLiteral(" file size is large and the download may take a long time.")); }
QString S::fontSize() const { return intl::message(QStringLiteral("fontSize"), QStringLiteral("Font Size")); }
QString S::globalFont() const { return intl::message(QStringLiteral("globalFont"), QStringLiteral("Global Font")); }
QString S::history() const { return intl::message(QStringLiteral("history"), QStringLiteral("History")); }
QString S::home_my() const { return intl::message(QStringLiteral("home_my"), QStringLiteral("My")); }
QString S::hymns() const { return intl::message(QStringLiteral("hymns"), QStringLiteral("Hymns")); }
QString S::idHasCopied() const { return intl::message(QStringLiteral("idHasCopied"), QStringLiteral("The user ID has been copied to the clipboard")); }
QString S::keepIDSecure() const { return intl::message(QStringLiteral("keepIDSecure"), QStringLiteral("Please keep your user ID safe and secure")); }
QString S::kjv() const { return intl::message(QStringLiteral("kjv"), QStringLiteral("King James Version")); }
QString S::languageSetting() const { return intl::message(QStringLiteral("languageSetting"), QStringLiteral("语言Language")); }
QString S::least3CharacterTypes() const { return intl::message(QStringLiteral("least3CharacterTypes"), QStringLiteral("At least 3 character types are required, missing:")); }
QString S::lineTextAlign() const { return intl::message(QStringLiteral("lineTextAlign"), QStringLiteral("Line Text Align")); }
QString S::listened() const { return intl::message(QStringLiteral("listened"), QStringLiteral("Listened")); }
QString S::listenedRecord() const { return intl::message(QStringLiteral("listenedRecord"), QStringLiteral("Record")); }
QString S::lowercaseLetters() const { return intl::message(QStringLiteral("lowercaseLetters"), QStringLiteral("Lowercase Letters")); }
QString S::manualInput() const { return intl::message(QStringLiteral("manualInput"), QStringLiteral("Manual Input")); }
QString S::meetsTheRequirements() const { return intl::message(QStringLiteral("meetsTheRequirements"), QStringLiteral("Basically meets the requirements (recommended to include 4 character types)")); }
QString S::modify() const { return intl::message(QStringLiteral("modify"), QStringLiteral("Modify")); }
QString S::myPlaylists() const { return intl::message(QStringLiteral("myPlaylists"), QStringLiteral("My Playlists")); }
QString S::newSession() const { return intl::message(QStringLiteral("newSession"), QStringLiteral("New Session")); }
QString S::newTestament() const { return intl::message(QStringLiteral("newTestament"), QStringLiteral("New Testament")); }
QString S::noBibleData() const { return intl::message(QStringLiteral("noBibleData"), QStringLiteral("No Bible data")); }
QString S::noHistory() const { return intl::message(QStringLiteral("noHistory"), QStringLiteral("No history")); }
QString S::notYetForDownload() const { return intl::message(QStringLiteral("notYetForDownload"), QStringLiteral("Not yet available for download")); }
QString S::numberCustomID() const { return intl::message(QStringLiteral("numberCustomID"), QStringLiteral("Number")); }
QString S::oldTestament() const { return intl::message(QStringLiteral("oldTestament"), QStringLiteral("Old Testament")); }
QString S::play() const { return intl::message(QStringLiteral("play"), QStringLiteral("Play")); }
QString S::playFunction() const { return intl::message(QStringLiteral("playFunction"), QStringLiteral("Play Function")); }
QString S::pleaseSetTheId() const { return intl::message(QStringLiteral("pleaseSetTheId"), QStringLiteral("Please set the user ID first")); }
QString S::preparingDownload() const { return intl::message(QStringLiteral("preparingDownload"), QStringLiteral("Preparing download…")); }
QString S::reDownloadBible() const { return intl::message(QStringLiteral("reDownloadBible"), QStringLiteral("Re download the Bible database")); }
QString S::reDownloadCurrentVersion() const { return intl::message(QStringLiteral("reDownloadCurrentVersion"), QStringLiteral("Re download the current version of the database file")); }
QString S::reEnter() const { return intl::message(QStringLiteral("reEnter"), QStringLiteral("Re-enter")); }
QString S::readingOptions() const { return intl::message(QStringLiteral("readingOptions"), QStringLiteral("Reading Options")); }
QString S::ready() const { return intl::message(QStringLiteral("ready"), QStringLiteral("Ready")); }
QString S::recentlyPlayed() const { return intl::message(QStringLiteral("recentlyPlayed"), QStringLiteral("Recently played")); }
QString S::redownloadConfirm() const { return intl::message(QStringLiteral("redownloadConfirm"), QStringLiteral("This will delete and re-download the current version database. Bible features will be unavailable during this time. Continue?")); }
QString S::redownloadTitle() const { return intl::message(QStringLiteral("redownloadTitle"), QStringLiteral("Redownload")); }
QString S::referenceContent() const { return intl::message(QStringLiteral("referenceContent"), QStringLiteral("Reference Content")); }
QString S::referenceSource() const { return intl::message(QStringLiteral("referenceSource"), QStringLiteral("Reference Source")); }
QString S::retry() const { return intl::message(QStringLiteral("retry"), QStringLiteral("Retry")); }
QString S::save() const { return intl::message(QStringLiteral("save"), QStringLiteral("Save")); }
QString S::source() const { return intl::message(QStringLiteral("source"), QStringLiteral("Audio Source")); }
QString S::specialSymbols() const { return intl::message(QStringLiteral("specialSymbols"), QStringLiteral("Special Symbols")); }
QString S::startingDownload() const { return intl::message(QStringLiteral("startingDownload"), QStringLiteral("Starting download, please wait…")); }
QString S::textFontSize() const { return intl::message(QStringLiteral("textFontSize"), QStringLiteral("Text FontSize")); }
QString S::themeModeSetting() const { return intl::message(QStringLiteral("themeModeSetting"), QStringLiteral("Dark Theme")); }
QString S::thinking() const { return intl::message(QStringLiteral("thinking"), QStringLiteral("Thinking")); }
QString S::total() const { return intl::message(QStringLiteral("total"), QStringLiteral("Total")); }
QString S::translationFontSize() const { return intl::message(QStringLiteral("translationFontSize"), QStringLiteral("Translation FontSize")); }
QString S::unListen() const { return intl::message(QStringLiteral("unListen"), QStringLiteral("UnListened")); }
QString S::update() const { return intl::message(QStringLiteral("update"), QStringLiteral("Update")); }
QString S::version() const { return intl::message(QStringLiteral("version"), QStringLiteral("Version")); }
QString S::versionSelection() const { return intl::message(QStringLiteral("versionSelection"), QStringLiteral("Version Selection")); }
QString S::waitingForStart() const { return intl::message(QStringLiteral("waitingForStart"), QStringLiteral("Waiting for automatic download to start")); }
QString S::welcomeAI() const { return intl::message(QStringLiteral("welcomeAI"), QStringLiteral("AI Assistant")); }
QString S::whatMe() const { return intl::message(QStringLiteral("whatMe"), QStringLiteral("What can you do for me?")); }
QString S::years() const { return intl::message(QStringLiteral("years"), QStringLiteral("Years")); }
QString S::youCanAsk() const { return intl::message(QStringLiteral("youCanAsk"), QStringLiteral("You can ask me:")); }

} // namespace orv
