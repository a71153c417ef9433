/*
 * Gives C++ and QML one object, S, from which interface texts are read by name in the current
 * language. S stores neither texts nor language: load() reduces a locale to language and country,
 * makes the process-wide lookup state resolve it to a table and, when the stored name differs from
 * before, emits languageChanged. The properties share that signal, so a single emit refreshes the
 * bindings that read them. of() and create() hand out the same object, which keeps C++ callers and
 * QML engines on the same signal. AppLocalizationDelegate has no state either and puts a list of
 * supported languages beside load().
 */
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

// The name is enough for create()'s unused parameter; the source file includes the full class,
// because it calls setObjectOwnership() on it.
class QJSEngine;

namespace orv {

// The interface texts. One read-only accessor per message key a screen shows, named as the key;
// each returns the key's text in the language loaded last, with English standing in before the
// first load, for a locale we have no table for, and for a key the loaded table lacks.
//
//   C++:  S::of().play()                QML:  text: S.play
//
// The key "delete" is a C++ keyword: its accessor is S::of().delete_(); QML reads it as S.delete.
// Keys outside the accessors (texts no screen shows by name) are read with S.text("key"); that is
// a call, so a QML binding on it does not follow a language switch by itself.
//
// Switching the language: the app configuration calls S::load("zh") or S::load("en") once its
// language is known and again on every change (any locale name works: "zh_CN", "en-US",
// "zh-Hans"; a language we have no table for reads English). Until the first load every text is
// English. Each property notifies languageChanged, so every open page re-reads its texts.
// GUI thread only.
class S : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString AIChat READ AIChat NOTIFY languageChanged)
    Q_PROPERTY(QString AList READ AList NOTIFY languageChanged)
    Q_PROPERTY(QString AMFavorites READ AMFavorites NOTIFY languageChanged)
    Q_PROPERTY(QString APlist READ APlist NOTIFY languageChanged)
    Q_PROPERTY(QString AllChatStoredServer READ AllChatStoredServer NOTIFY languageChanged)
    Q_PROPERTY(QString AreClearCache READ AreClearCache NOTIFY languageChanged)
    Q_PROPERTY(QString AreReset READ AreReset NOTIFY languageChanged)
    Q_PROPERTY(QString Ascend READ Ascend NOTIFY languageChanged)
    Q_PROPERTY(QString AtLeast3Items READ AtLeast3Items NOTIFY languageChanged)
    Q_PROPERTY(QString AudioBook READ AudioBook NOTIFY languageChanged)
    Q_PROPERTY(QString AutoMark READ AutoMark NOTIFY languageChanged)
    Q_PROPERTY(QString Browse READ Browse NOTIFY languageChanged)
    Q_PROPERTY(QString CList READ CList NOTIFY languageChanged)
    Q_PROPERTY(QString CStandard READ CStandard NOTIFY languageChanged)
    Q_PROPERTY(QString Cache READ Cache NOTIFY languageChanged)
    Q_PROPERTY(QString Cancel READ Cancel NOTIFY languageChanged)
    Q_PROPERTY(QString Characters3Types READ Characters3Types NOTIFY languageChanged)
    Q_PROPERTY(QString ChatHistory READ ChatHistory NOTIFY languageChanged)
    Q_PROPERTY(QString ClearCache READ ClearCache NOTIFY languageChanged)
    Q_PROPERTY(QString CompleteThinking READ CompleteThinking NOTIFY languageChanged)
    Q_PROPERTY(QString ComplexityRequirements READ ComplexityRequirements NOTIFY languageChanged)
    Q_PROPERTY(QString Confirm READ Confirm NOTIFY languageChanged)
    Q_PROPERTY(QString ConnectionFailure READ ConnectionFailure NOTIFY languageChanged)
    Q_PROPERTY(QString ContinueToUse READ ContinueToUse NOTIFY languageChanged)
    Q_PROPERTY(QString Copy READ Copy NOTIFY languageChanged)
    Q_PROPERTY(QString CopyClipboard READ CopyClipboard NOTIFY languageChanged)
    Q_PROPERTY(QString CopyCode READ CopyCode NOTIFY languageChanged)
    Q_PROPERTY(QString CopySuccess READ CopySuccess NOTIFY languageChanged)
    Q_PROPERTY(QString CopyToDevices READ CopyToDevices NOTIFY languageChanged)
    Q_PROPERTY(QString CopyUserID READ CopyUserID NOTIFY languageChanged)
    Q_PROPERTY(QString CurrentID READ CurrentID NOTIFY languageChanged)
    Q_PROPERTY(QString CurrentLength READ CurrentLength NOTIFY languageChanged)
    Q_PROPERTY(QString CustomID READ CustomID NOTIFY languageChanged)
    Q_PROPERTY(QString CustomIDUpdated READ CustomIDUpdated NOTIFY languageChanged)
    Q_PROPERTY(QString DCompleted READ DCompleted NOTIFY languageChanged)
    Q_PROPERTY(QString DData READ DData NOTIFY languageChanged)
    Q_PROPERTY(QString DFailed READ DFailed NOTIFY languageChanged)
    Q_PROPERTY(QString DFavorites READ DFavorites NOTIFY languageChanged)
    Q_PROPERTY(QString DMode READ DMode NOTIFY languageChanged)
    Q_PROPERTY(QString Descending READ Descending NOTIFY languageChanged)
    Q_PROPERTY(QString Describe1 READ Describe1 NOTIFY languageChanged)
    Q_PROPERTY(QString Describe2 READ Describe2 NOTIFY languageChanged)
    Q_PROPERTY(QString Describe3 READ Describe3 NOTIFY languageChanged)
    Q_PROPERTY(QString DisListen READ DisListen NOTIFY languageChanged)
    Q_PROPERTY(QString DisNListen READ DisNListen NOTIFY languageChanged)
    Q_PROPERTY(QString DoNotPrivacyInformation READ DoNotPrivacyInformation NOTIFY languageChanged)
    Q_PROPERTY(QString EName READ EName NOTIFY languageChanged)
    Q_PROPERTY(QString EOriginal READ EOriginal NOTIFY languageChanged)
    Q_PROPERTY(QString EachYear READ EachYear NOTIFY languageChanged)
    Q_PROPERTY(QString EnterCode READ EnterCode NOTIFY languageChanged)
    Q_PROPERTY(QString EnterIDChatRecords READ EnterIDChatRecords NOTIFY languageChanged)
    Q_PROPERTY(QString EnterUserID READ EnterUserID NOTIFY languageChanged)
    Q_PROPERTY(QString FDevice READ FDevice NOTIFY languageChanged)
    Q_PROPERTY(QString FSystem READ FSystem NOTIFY languageChanged)
    Q_PROPERTY(QString FontSettings READ FontSettings NOTIFY languageChanged)
    Q_PROPERTY(QString GenerateAgain READ GenerateAgain NOTIFY languageChanged)
    Q_PROPERTY(QString IDFormatOK READ IDFormatOK NOTIFY languageChanged)
    Q_PROPERTY(QString IDGenerationMethod READ IDGenerationMethod NOTIFY languageChanged)
    Q_PROPERTY(QString IDIsTooSimple READ IDIsTooSimple NOTIFY languageChanged)
    Q_PROPERTY(QString IDLengthLeast8 READ IDLengthLeast8 NOTIFY languageChanged)
    Q_PROPERTY(QString IDStrength READ IDStrength NOTIFY languageChanged)
    Q_PROPERTY(QString IDSynchronization READ IDSynchronization NOTIFY languageChanged)
    Q_PROPERTY(QString Instructions READ Instructions NOTIFY languageChanged)
    Q_PROPERTY(QString LHSettings READ LHSettings NOTIFY languageChanged)
    Q_PROPERTY(QString LMode READ LMode NOTIFY languageChanged)
    Q_PROPERTY(QString LPButton READ LPButton NOTIFY languageChanged)
    Q_PROPERTY(QString LSettings READ LSettings NOTIFY languageChanged)
    Q_PROPERTY(QString ListenStat READ ListenStat NOTIFY languageChanged)
    Q_PROPERTY(QString Lyrics READ Lyrics NOTIFY languageChanged)
    Q_PROPERTY(QString MRecords READ MRecords NOTIFY languageChanged)
    Q_PROPERTY(QString MSetting READ MSetting NOTIFY languageChanged)
    Q_PROPERTY(QString MarkCompleted READ MarkCompleted NOTIFY languageChanged)
    Q_PROPERTY(QString ModifyUserID READ ModifyUserID NOTIFY languageChanged)
    Q_PROPERTY(QString MyFavorites READ MyFavorites NOTIFY languageChanged)
    Q_PROPERTY(QString NewConversation READ NewConversation NOTIFY languageChanged)
    Q_PROPERTY(QString NoContent READ NoContent NOTIFY languageChanged)
    Q_PROPERTY(QString NotDownloadedClickTo READ NotDownloadedClickTo NOTIFY languageChanged)
    Q_PROPERTY(QString NotSet READ NotSet NOTIFY languageChanged)
    Q_PROPERTY(QString Notice READ Notice NOTIFY languageChanged)
    Q_PROPERTY(QString OnButton READ OnButton NOTIFY languageChanged)
    Q_PROPERTY(QString OpenCache READ OpenCache NOTIFY languageChanged)
    Q_PROPERTY(QString Playing READ Playing NOTIFY languageChanged)
    Q_PROPERTY(QString Reading READ Reading NOTIFY languageChanged)
    Q_PROPERTY(QString Recommendation READ Recommendation NOTIFY languageChanged)
    Q_PROPERTY(QString ReinstallingResetID READ ReinstallingResetID NOTIFY languageChanged)
    Q_PROPERTY(QString ResetRecord READ ResetRecord NOTIFY languageChanged)
    Q_PROPERTY(QString SKbps READ SKbps NOTIFY languageChanged)
    Q_PROPERTY(QString SKbpsE READ SKbpsE NOTIFY languageChanged)
    Q_PROPERTY(QString SMCache READ SMCache NOTIFY languageChanged)
    Q_PROPERTY(QString SelectClassicsChapters READ SelectClassicsChapters NOTIFY languageChanged)
    Q_PROPERTY(QString Sheet READ Sheet NOTIFY languageChanged)
    Q_PROPERTY(QString StartAIChat READ StartAIChat NOTIFY languageChanged)
    Q_PROPERTY(QString SupportsTypes READ SupportsTypes NOTIFY languageChanged)
    Q_PROPERTY(QString TapButton READ TapButton NOTIFY languageChanged)
    Q_PROPERTY(QString TextIntensity1 READ TextIntensity1 NOTIFY languageChanged)
    Q_PROPERTY(QString TextIntensity2 READ TextIntensity2 NOTIFY languageChanged)
    Q_PROPERTY(QString TextIntensity3 READ TextIntensity3 NOTIFY languageChanged)
    Q_PROPERTY(QString TextIntensity4 READ TextIntensity4 NOTIFY languageChanged)
    Q_PROPERTY(QString TextIntensity5 READ TextIntensity5 NOTIFY languageChanged)
    Q_PROPERTY(QString Tips READ Tips NOTIFY languageChanged)
    Q_PROPERTY(QString UAvailable READ UAvailable NOTIFY languageChanged)
    Q_PROPERTY(QString UDaily READ UDaily NOTIFY languageChanged)
    Q_PROPERTY(QString UUIDAutomaticGeneration READ UUIDAutomaticGeneration NOTIFY languageChanged)
    Q_PROPERTY(QString UUIDGeneration READ UUIDGeneration NOTIFY languageChanged)
    Q_PROPERTY(QString UniqueNoSet READ UniqueNoSet NOTIFY languageChanged)
    Q_PROPERTY(QString UploadData READ UploadData NOTIFY languageChanged)
    Q_PROPERTY(QString UploadMinutes READ UploadMinutes NOTIFY languageChanged)
    Q_PROPERTY(QString UserIDCannotBeEmpty READ UserIDCannotBeEmpty NOTIFY languageChanged)
    Q_PROPERTY(QString UserIdentity READ UserIdentity NOTIFY languageChanged)
    Q_PROPERTY(QString UsingCustomID READ UsingCustomID NOTIFY languageChanged)
    Q_PROPERTY(QString VCode READ VCode NOTIFY languageChanged)
    Q_PROPERTY(QString WantContinueSaving READ WantContinueSaving NOTIFY languageChanged)
    Q_PROPERTY(QString WeakIDWarning READ WeakIDWarning NOTIFY languageChanged)
    Q_PROPERTY(QString WeakIDWarning1 READ WeakIDWarning1 NOTIFY languageChanged)
    Q_PROPERTY(QString WeakIDWarning2 READ WeakIDWarning2 NOTIFY languageChanged)
    Q_PROPERTY(QString WeakIDWarning3 READ WeakIDWarning3 NOTIFY languageChanged)
    Q_PROPERTY(QString YourUserID READ YourUserID NOTIFY languageChanged)
    Q_PROPERTY(QString aboutApp READ aboutApp NOTIFY languageChanged)
    Q_PROPERTY(QString activeFontSize READ activeFontSize NOTIFY languageChanged)
    Q_PROPERTY(QString activeHeight READ activeHeight NOTIFY languageChanged)
    Q_PROPERTY(QString album READ album NOTIFY languageChanged)
    Q_PROPERTY(QString all READ all NOTIFY languageChanged)
    Q_PROPERTY(QString appSetting READ appSetting NOTIFY languageChanged)
    Q_PROPERTY(QString assistance READ assistance NOTIFY languageChanged)
    Q_PROPERTY(QString canYourself READ canYourself NOTIFY languageChanged)
    Q_PROPERTY(QString cancel READ cancel NOTIFY languageChanged)
    Q_PROPERTY(QString capitalLetters READ capitalLetters NOTIFY languageChanged)
    Q_PROPERTY(QString chatWillCleanedUp READ chatWillCleanedUp NOTIFY languageChanged)
    Q_PROPERTY(QString clickToPlay READ clickToPlay NOTIFY languageChanged)
    Q_PROPERTY(QString clickToRetry READ clickToRetry NOTIFY languageChanged)
    Q_PROPERTY(QString closingInstructions READ closingInstructions NOTIFY languageChanged)
    Q_PROPERTY(QString confirmDeletion READ confirmDeletion NOTIFY languageChanged)
    Q_PROPERTY(QString confirmStart READ confirmStart NOTIFY languageChanged)
    Q_PROPERTY(QString contentAlignment READ contentAlignment NOTIFY languageChanged)
    Q_PROPERTY(QString contentGeneratedAI READ contentGeneratedAI NOTIFY languageChanged)
    Q_PROPERTY(QString copied READ copied NOTIFY languageChanged)
    Q_PROPERTY(QString currentVer READ currentVer NOTIFY languageChanged)
    Q_PROPERTY(QString dataLoading READ dataLoading NOTIFY languageChanged)
    Q_PROPERTY(QString dataManagement READ dataManagement NOTIFY languageChanged)
    Q_PROPERTY(QString dataSync READ dataSync NOTIFY languageChanged)
    Q_PROPERTY(QString delete READ delete_ NOTIFY languageChanged)
    Q_PROPERTY(QString deleteRecord READ deleteRecord NOTIFY languageChanged)
    Q_PROPERTY(QString deleteSession READ deleteSession NOTIFY languageChanged)
    Q_PROPERTY(QString download READ download NOTIFY languageChanged)
    Q_PROPERTY(QString downloadComplete READ downloadComplete NOTIFY languageChanged)
    Q_PROPERTY(QString downloadFailed READ downloadFailed NOTIFY languageChanged)
    Q_PROPERTY(QString downloadTimeout READ downloadTimeout NOTIFY languageChanged)
    Q_PROPERTY(QString downloaded READ downloaded NOTIFY languageChanged)
    Q_PROPERTY(QString downloading READ downloading NOTIFY languageChanged)
    Q_PROPERTY(QString downloading1 READ downloading1 NOTIFY languageChanged)
    Q_PROPERTY(QString downloadingDoNotClose READ downloadingDoNotClose NOTIFY languageChanged)
    Q_PROPERTY(QString enableAudioPlayback READ enableAudioPlayback NOTIFY languageChanged)
    Q_PROPERTY(QString enterQuestion READ enterQuestion NOTIFY languageChanged)
    Q_PROPERTY(QString fileSizeIsLarge READ fileSizeIsLarge NOTIFY languageChanged)
    Q_PROPERTY(QString fontSize READ fontSize NOTIFY languageChanged)
    Q_PROPERTY(QString globalFont READ globalFont NOTIFY languageChanged)
    Q_PROPERTY(QString history READ history NOTIFY languageChanged)
    Q_PROPERTY(QString home_my READ home_my NOTIFY languageChanged)
    Q_PROPERTY(QString hymns READ hymns NOTIFY languageChanged)
    Q_PROPERTY(QString idHasCopied READ idHasCopied NOTIFY languageChanged)
    Q_PROPERTY(QString keepIDSecure READ keepIDSecure NOTIFY languageChanged)
    Q_PROPERTY(QString kjv READ kjv NOTIFY languageChanged)
    Q_PROPERTY(QString languageSetting READ languageSetting NOTIFY languageChanged)
    Q_PROPERTY(QString least3CharacterTypes READ least3CharacterTypes NOTIFY languageChanged)
    Q_PROPERTY(QString lineTextAlign READ lineTextAlign NOTIFY languageChanged)
    Q_PROPERTY(QString listened READ listened NOTIFY languageChanged)
    Q_PROPERTY(QString listenedRecord READ listenedRecord NOTIFY languageChanged)
    Q_PROPERTY(QString lowercaseLetters READ lowercaseLetters NOTIFY languageChanged)
    Q_PROPERTY(QString manualInput READ manualInput NOTIFY languageChanged)
    Q_PROPERTY(QString meetsTheRequirements READ meetsTheRequirements NOTIFY languageChanged)
    Q_PROPERTY(QString modify READ modify NOTIFY languageChanged)
    Q_PROPERTY(QString myPlaylists READ myPlaylists NOTIFY languageChanged)
    Q_PROPERTY(QString newSession READ newSession NOTIFY languageChanged)
    Q_PROPERTY(QString newTestament READ newTestament NOTIFY languageChanged)
    Q_PROPERTY(QString noBibleData READ noBibleData NOTIFY languageChanged)
    Q_PROPERTY(QString noHistory READ noHistory NOTIFY languageChanged)
    Q_PROPERTY(QString notYetForDownload READ notYetForDownload NOTIFY languageChanged)
    Q_PROPERTY(QString numberCustomID READ numberCustomID NOTIFY languageChanged)
    Q_PROPERTY(QString oldTestament READ oldTestament NOTIFY languageChanged)
    Q_PROPERTY(QString play READ play NOTIFY languageChanged)
    Q_PROPERTY(QString playFunction READ playFunction NOTIFY languageChanged)
    Q_PROPERTY(QString pleaseSetTheId READ pleaseSetTheId NOTIFY languageChanged)
    Q_PROPERTY(QString preparingDownload READ preparingDownload NOTIFY languageChanged)
    Q_PROPERTY(QString reDownloadBible READ reDownloadBible NOTIFY languageChanged)
    Q_PROPERTY(QString reDownloadCurrentVersion READ reDownloadCurrentVersion NOTIFY languageChanged)
    Q_PROPERTY(QString reEnter READ reEnter NOTIFY languageChanged)
    Q_PROPERTY(QString readingOptions READ readingOptions NOTIFY languageChanged)
    Q_PROPERTY(QString ready READ ready NOTIFY languageChanged)
    Q_PROPERTY(QString recentlyPlayed READ recentlyPlayed NOTIFY languageChanged)
    Q_PROPERTY(QString redownloadConfirm READ redownloadConfirm NOTIFY languageChanged)
    Q_PROPERTY(QString redownloadTitle READ redownloadTitle NOTIFY languageChanged)
    Q_PROPERTY(QString referenceContent READ referenceContent NOTIFY languageChanged)
    Q_PROPERTY(QString referenceSource READ referenceSource NOTIFY languageChanged)
    Q_PROPERTY(QString retry READ retry NOTIFY languageChanged)
    Q_PROPERTY(QString save READ save NOTIFY languageChanged)
    Q_PROPERTY(QString source READ source NOTIFY languageChanged)
    Q_PROPERTY(QString specialSymbols READ specialSymbols NOTIFY languageChanged)
    Q_PROPERTY(QString startingDownload READ startingDownload NOTIFY languageChanged)
    Q_PROPERTY(QString textFontSize READ textFontSize NOTIFY languageChanged)
    Q_PROPERTY(QString themeModeSetting READ themeModeSetting NOTIFY languageChanged)
    Q_PROPERTY(QString thinking READ thinking NOTIFY languageChanged)
    Q_PROPERTY(QString total READ total NOTIFY languageChanged)
    Q_PROPERTY(QString translationFontSize READ translationFontSize NOTIFY languageChanged)
    Q_PROPERTY(QString unListen READ unListen NOTIFY languageChanged)
    Q_PROPERTY(QString update READ update NOTIFY languageChanged)
    Q_PROPERTY(QString version READ version NOTIFY languageChanged)
    Q_PROPERTY(QString versionSelection READ versionSelection NOTIFY languageChanged)
    Q_PROPERTY(QString waitingForStart READ waitingForStart NOTIFY languageChanged)
    Q_PROPERTY(QString welcomeAI READ welcomeAI NOTIFY languageChanged)
    Q_PROPERTY(QString whatMe READ whatMe NOTIFY languageChanged)
    Q_PROPERTY(QString years READ years NOTIFY languageChanged)
    Q_PROPERTY(QString youCanAsk READ youCanAsk NOTIFY languageChanged)

public:
    // The process instance (the one QML sees as the singleton S).
    static S &of();
    // Never null: of() builds the instance on the first call, even before any load(). A null check
    // on the result therefore says nothing about whether a language was loaded;
    // intl::currentLocale() tells that.
    static S *maybeOf() { return &of(); }
    // The factory QML calls for the singleton, found by this exact name and signature. It ignores
    // both engines and returns the object of() returns, so a second engine gets the same S and not
    // one of its own. It also marks the object as owned by C++: otherwise an engine could delete
    // it on shutdown and leave the static pointer in of() dangling for C++ callers and for later
    // engines.
    static S *create(QQmlEngine *, QJSEngine *);

    // Makes the locale's table current for every reader and tells them. The name is the
    // language code, optionally with a country code after "-" or "_"; script codes are ignored.
    static S &load(const QString &locale);

    // The text of any key in either table, in the current language; the key itself when
    // neither table knows it.
    Q_INVOKABLE QString text(const QString &key) const;

    // The accessors answer to the properties above: moc's generated code calls each by the name
    // after READ. A key that is added, renamed or dropped has to change in its property, in this
    // block and in the generated definitions together. A property without its accessor does not
    // compile, a property whose accessor has no definition does not link, and an accessor without
    // a property cannot be read from QML by name.
    QString AIChat() const;
    QString AList() const;
    // The text comes back by value, as a snapshot of the language at the time of the call. C++
    // code that keeps the string in a member or sets it on an object once stays in the old
    // language after a switch; it has to connect to languageChanged and call the accessor again.
    QString AMFavorites() const;
    QString APlist() const;
    // The block follows the character codes of the names, as the properties do, so capitals sort
    // before small letters at each position: APlist (P is 80) stands before AllChatStoredServer (l
    // is 108). The compiler does not need this order, but a new key put elsewhere is hard to find
    // and makes the two blocks harder to compare.
    QString AllChatStoredServer() const;
    QString AreClearCache() const;
    QString AreReset() const;
    QString Ascend() const;
    // A digit in a key is just part of its name. The accessors take no arguments, so a number
    // inside a text is fixed wording in each language's table, and a text that holds a placeholder
    // would have to be filled in by the caller.
    QString AtLeast3Items() const;
    QString AudioBook() const;
    QString AutoMark() const;
    QString Browse() const;
    QString CList() const;
    QString CStandard() const;
    QString Cache() const;
    // Case counts: Cancel here and cancel further down are two keys, looked up separately, and
    // their texts may differ. Since both exist, a slip in the first letter compiles in C++ and
    // reads a value in QML, so nothing reports it.
    QString Cancel() const;
    QString Characters3Types() const;
    QString ChatHistory() const;
    QString ClearCache() const;
    QString CompleteThinking() const;
    QString ComplexityRequirements() const;
    QString Confirm() const;
    QString ConnectionFailure() const;
    QString ContinueToUse() const;
    QString Copy() const;
    QString CopyClipboard() const;
    QString CopyCode() const;
    QString CopySuccess() const;
    QString CopyToDevices() const;
    QString CopyUserID() const;
    QString CurrentID() const;
    QString CurrentLength() const;
    QString CustomID() const;
    QString CustomIDUpdated() const;
    QString DCompleted() const;
    QString DData() const;
    QString DFailed() const;
    QString DFavorites() const;
    QString DMode() const;
    QString Descending() const;
    // Describe1 to Describe3 are three unrelated keys as far as the lookup goes. No count or list
    // ties them together, so a fourth one appears on a screen only when that screen names it.
    QString Describe1() const;
    QString Describe2() const;
    QString Describe3() const;
    // This name and the next differ by a single N. Either one compiles where the other is meant,
    // so a mix-up shows only in the displayed text.
    QString DisListen() const;
    QString DisNListen() const;
    QString DoNotPrivacyInformation() const;
    QString EName() const;
    QString EOriginal() const;
    QString EachYear() const;
    QString EnterCode() const;
    QString EnterIDChatRecords() const;
    QString EnterUserID() const;
    QString FDevice() const;
    QString FSystem() const;
    QString FontSettings() const;
    QString GenerateAgain() const;
    QString IDFormatOK() const;
    QString IDGenerationMethod() const;
    QString IDIsTooSimple() const;
    // The 8 is only a part of the name: nothing here holds or checks a length. A limit changed in
    // the code that tests IDs leaves this text as it was, and the text has to be changed in both
    // languages' data.
    QString IDLengthLeast8() const;
    QString IDStrength() const;
    QString IDSynchronization() const;
    QString Instructions() const;
    QString LHSettings() const;
    QString LMode() const;
    QString LPButton() const;
    QString LSettings() const;
    QString ListenStat() const;
    QString Lyrics() const;
    QString MRecords() const;
    QString MSetting() const;
    QString MarkCompleted() const;
    QString ModifyUserID() const;
    QString MyFavorites() const;
    QString NewConversation() const;
    QString NoContent() const;
    QString NotDownloadedClickTo() const;
    QString NotSet() const;
    QString Notice() const;
    QString OnButton() const;
    QString OpenCache() const;
    QString Playing() const;
    QString Reading() const;
    QString Recommendation() const;
    QString ReinstallingResetID() const;
    QString ResetRecord() const;
    QString SKbps() const;
    QString SKbpsE() const;
    QString SMCache() const;
    QString SelectClassicsChapters() const;
    QString Sheet() const;
    QString StartAIChat() const;
    QString SupportsTypes() const;
    QString TapButton() const;
    // When QML picks one of the five by a number, the way the name is built matters.
    // S["TextIntensity" + n] reads a property, so with n = 3 the binding follows TextIntensity3
    // and its change signal. S.text("TextIntensity" + n) returns the same text but is a plain
    // call, and the binding keeps the old language after a switch until n itself changes.
    QString TextIntensity1() const;
    QString TextIntensity2() const;
    QString TextIntensity3() const;
    QString TextIntensity4() const;
    QString TextIntensity5() const;
    QString Tips() const;
    QString UAvailable() const;
    QString UDaily() const;
    QString UUIDAutomaticGeneration() const;
    QString UUIDGeneration() const;
    QString UniqueNoSet() const;
    QString UploadData() const;
    QString UploadMinutes() const;
    // Stands before UserIdentity because the names part at the sixth letter, where D (68) is lower
    // than d (100); an order that ignores case would compare the letters after it instead.
    QString UserIDCannotBeEmpty() const;
    QString UserIdentity() const;
    QString UsingCustomID() const;
    QString VCode() const;
    QString WantContinueSaving() const;
    // The name without a number is a key of its own, neither a heading for the three that follow
    // nor a default for them. It comes first because a name sorts before longer names that begin
    // with it.
    QString WeakIDWarning() const;
    QString WeakIDWarning1() const;
    QString WeakIDWarning2() const;
    QString WeakIDWarning3() const;
    QString YourUserID() const;
    // The names that start with a small letter begin here, since a (97) comes after Y (89).
    // Related wording can stand in both halves, as Copy and copied do, so look through both before
    // adding a key for a text that may already exist.
    QString aboutApp() const;
    QString activeFontSize() const;
    QString activeHeight() const;
    QString album() const;
    // Keys become member names of a QObject, which limits what a key may be called. A plain word
    // such as "all" is free, but "parent" would hide QObject::parent() for callers of S, and "of"
    // would not compile, because a static and a non-static function cannot share a name and an
    // empty parameter list.
    QString all() const;
    QString appSetting() const;
    QString assistance() const;
    QString canYourself() const;
    QString cancel() const;
    QString capitalLetters() const;
    QString chatWillCleanedUp() const;
    QString clickToPlay() const;
    QString clickToRetry() const;
    QString closingInstructions() const;
    QString confirmDeletion() const;
    QString confirmStart() const;
    QString contentAlignment() const;
    QString contentGeneratedAI() const;
    QString copied() const;
    QString currentVer() const;
    QString dataLoading() const;
    QString dataManagement() const;
    QString dataSync() const;
    // The names may differ because moc keeps the property's name as a string, and only the
    // function after READ must be valid C++. JavaScript allows a reserved word after a dot, which
    // is why S.delete parses. text() goes by the key, so it takes "delete" and not the C++ name.
    // The entry stays where "delete" sorts, before deleteRecord.
    QString delete_() const;
    QString deleteRecord() const;
    QString deleteSession() const;
    QString download() const;
    QString downloadComplete() const;
    QString downloadFailed() const;
    QString downloadTimeout() const;
    QString downloaded() const;
    QString downloading() const;
    // No lookup step strips the digit or tries a shorter name. If the loaded table lacked
    // "downloading1", the English text of "downloading1" would stand in, even though the loaded
    // table may well have "downloading"; if English lacked it too, text() would return the key
    // itself. A key missing from one language therefore shows up as a foreign text on the screen,
    // not as an error.
    QString downloading1() const;
    QString downloadingDoNotClose() const;
    QString enableAudioPlayback() const;
    QString enterQuestion() const;
    QString fileSizeIsLarge() const;
    QString fontSize() const;
    QString globalFont() const;
    QString history() const;
    // Here the underscore belongs to the key and QML reads S.home_my, unlike the one in delete_,
    // which exists in C++ alone.
    QString home_my() const;
    QString hymns() const;
    QString idHasCopied() const;
    QString keepIDSecure() const;
    QString kjv() const;
    QString languageSetting() const;
    QString least3CharacterTypes() const;
    QString lineTextAlign() const;
    QString listened() const;
    QString listenedRecord() const;
    QString lowercaseLetters() const;
    QString manualInput() const;
    QString meetsTheRequirements() const;
    QString modify() const;
    QString myPlaylists() const;
    QString newSession() const;
    QString newTestament() const;
    QString noBibleData() const;
    QString noHistory() const;
    QString notYetForDownload() const;
    QString numberCustomID() const;
    QString oldTestament() const;
    QString play() const;
    QString playFunction() const;
    QString pleaseSetTheId() const;
    QString preparingDownload() const;
    // Two spellings live side by side: capital D in this name and the next, small d in
    // redownloadConfirm and redownloadTitle. Each follows its key letter by letter, so evening
    // them out means changing the keys in the data files, the properties, the accessors and each
    // use. A use forgotten in C++ stops the build, but in QML S.redownloadBible is merely
    // undefined at run time and leaves the text wrong or unset.
    QString reDownloadBible() const;
    QString reDownloadCurrentVersion() const;
    QString reEnter() const;
    QString readingOptions() const;
    QString ready() const;
    QString recentlyPlayed() const;
    QString redownloadConfirm() const;
    QString redownloadTitle() const;
    QString referenceContent() const;
    QString referenceSource() const;
    QString retry() const;
    QString save() const;
    QString source() const;
    QString specialSymbols() const;
    QString startingDownload() const;
    QString textFontSize() const;
    QString themeModeSetting() const;
    QString thinking() const;
    QString total() const;
    QString translationFontSize() const;
    QString unListen() const;
    QString update() const;
    QString version() const;
    QString versionSelection() const;
    QString waitingForStart() const;
    QString welcomeAI() const;
    QString whatMe() const;
    QString years() const;
    QString youCanAsk() const;

signals:
    // load() emits this after the new name is in place, so a slot that calls an accessor already
    // gets the new text. It compares canonical names, not tables: going from "zh" to "zh-CN"
    // stores "zh_CN" and emits although the table is the same, while "zh-Hans-CN" after "zh-cn"
    // gives "zh_CN" both times and stays silent. A load while no name is set emits too, even for
    // English. There is no argument; receivers read again whatever they show.
    void languageChanged();

private:
    // Private so that of() is the place where the one instance is made. It also decides how QML
    // gets its object: for a singleton with a public default constructor, Qt uses that constructor
    // and passes over create(). QML would then hold a second S, while load() emits languageChanged
    // on the one from of(), and open pages would keep their old texts after a switch.
    S() = default;
};

// How the root view installs S: which locales it serves and how it loads one.
class AppLocalizationDelegate
{
public:
    // "en" then "zh": languages only, no country.
    static QStringList supportedLocales();
    // True for the languages "en" and "zh"; country and script are not looked at.
    bool isSupported(const QString &locale) const;
    // Does not ask isSupported() first, and need not: for "fr" no table is registered, the current
    // name becomes "fr", no form of it matches, and the texts read English. The effect is
    // process-wide, so it makes no difference which delegate object is used, and the returned
    // reference is the same S each time.
    S &load(const QString &locale) const { return S::load(locale); }
    // Loading completes at once and reads process-wide state, so a new delegate never reloads.
    bool shouldReload(const AppLocalizationDelegate &) const { return false; }
};

} // namespace orv
