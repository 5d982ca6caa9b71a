// The profile buttons of the real window: imports of a good and of a broken
// profile file, and the list refresh that follows; a file handed to the
// program or dropped on it, offered for import; where the dialog opens.

#include "ui_test_support.h"

#include <QDesktopServices>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace zelvor::test {

// Stands in for the file manager: records the folders it is asked to open.
class FolderOpener : public QObject {
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

namespace {

// The built-in Kelvardin profile under another recipient and layout name.
QString write_acme_profile(const TempDataDir& folder)
{
    auto profile = nlohmann::ordered_json::parse(read_file_bytes(fixture_path("store/profile_kelvardin.json")));
    profile["recipient"]["name"] = "  Acme Foods  ";
    profile["recipient"]["template"] = "recipient_acme";
    profile["layout_name"] = "recipient_acme";
    profile["layout"]["texts"]["ean_label"] = "GTIN Acme";
    const QString path = folder.file("acme.json");
    write_file_bytes(path, profile.dump(2));
    return path;
}

TEST_F(WindowTest, ImportingAGoodProfileListsAndSelectsItsRecipient)
{
    TempDataDir downloads;
    GS1App& window = open();
    type_into("qty", "555");
    services_.next_file = write_acme_profile(downloads);
    click("import_profile_button");

    auto* combo = find<QComboBox>("recipient_combo");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "Acme Foods");
    EXPECT_EQ(combo->currentText(), "Acme Foods");
    EXPECT_EQ(window.state().app.active_recipient_name, "Acme Foods");
    EXPECT_EQ(row_label("ean")->text(), "GTIN Acme");
    EXPECT_EQ(entry("qty")->text(), "1360");  // the new recipient's defaults
    EXPECT_EQ(window.state().app.recipient_form_states.at("molkerei kelvardin eg").at("qty"), "555");

    const QString copied = data_.file("profiles/acme.json");
    EXPECT_TRUE(QFileInfo::exists(copied));
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, "Profil wgrany");
    EXPECT_TRUE(services_.boxes[0].text.startsWith(QString::fromUtf8("Profil został zapisany tutaj:\n")));
    EXPECT_TRUE(services_.boxes[0].text.endsWith(QString::fromUtf8("\n\nPo restarcie programu też będzie dostępny.")));
}

TEST_F(WindowTest, ABrokenProfileShowsTheReadErrorAndChangesNothing)
{
    TempDataDir downloads;
    GS1App& window = open();
    const std::string recipients_before = read_file_bytes(data_.file("recipients.json"));
    services_.next_file = downloads.file("broken.json");
    write_file_bytes(*services_.next_file, "{\"recipient\": ");
    click("import_profile_button");

    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_TRUE(services_.boxes[0].text.startsWith(QString::fromUtf8("Nie udało się odczytać pliku profilu.\n")));
    EXPECT_EQ(find<QComboBox>("recipient_combo")->count(), 2);
    EXPECT_EQ(window.state().app.active_recipient_name, "Molkerei Kelvardin eG");
    EXPECT_FALSE(QFileInfo::exists(data_.file("profiles/broken.json")));
    EXPECT_EQ(read_file_bytes(data_.file("recipients.json")), recipients_before);
}

TEST_F(WindowTest, TheDialogOpensInDocumentsThenInTheFolderUsedLast)
{
    TempDataDir downloads;
    open();
    services_.next_file.reset();
    click("import_profile_button");
    services_.next_file = write_acme_profile(downloads);
    click("import_profile_button");
    services_.next_file.reset();
    click("import_profile_button");
    ASSERT_EQ(services_.dialog_folders.size(), 3u);
    EXPECT_EQ(services_.dialog_folders[0], QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(services_.dialog_folders[1], services_.dialog_folders[0]);  // a cancelled dialog changes nothing
    EXPECT_EQ(QFileInfo(services_.dialog_folders[2]).absoluteFilePath(), QFileInfo(downloads.path()).absoluteFilePath());
}

TEST_F(WindowTest, AFileHandedToTheProgramIsOfferedForImport)
{
    TempDataDir downloads;
    GS1App& window = open();
    const QString file = write_acme_profile(downloads);

    services_.confirm_answer = false;
    window.offer_profile_import(file);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "question");
    EXPECT_EQ(services_.boxes[0].title, "Wgraj profil JSON");
    EXPECT_EQ(services_.boxes[0].text, QString::fromUtf8("Wgrać profil odbiorcy z pliku „") +
                                           QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) +
                                           QString::fromUtf8("”? [Wgraj]"));
    EXPECT_EQ(find<QComboBox>("recipient_combo")->count(), 2);  // "Anuluj" imports nothing
    EXPECT_FALSE(QFileInfo::exists(data_.file("profiles/acme.json")));

    services_.confirm_answer = true;
    window.offer_profile_import(file);
    EXPECT_EQ(find<QComboBox>("recipient_combo")->currentText(), "Acme Foods");
    EXPECT_TRUE(QFileInfo::exists(data_.file("profiles/acme.json")));
    ASSERT_EQ(services_.boxes.size(), 3u);
    EXPECT_EQ(services_.boxes[2].title, "Profil wgrany");

    // A file that can't be a profile is reported as the button reports it.
    const QString other = downloads.file("notes.txt");
    write_file_bytes(other, "not json");
    window.offer_profile_import(other);
    ASSERT_EQ(services_.boxes.size(), 5u);
    EXPECT_EQ(services_.boxes[4].kind, "error");
    EXPECT_TRUE(services_.boxes[4].text.startsWith(QString::fromUtf8("Tego pliku nie można wgrać jako profilu.\n")))
        << services_.boxes[4].text.toStdString();
}

TEST_F(WindowTest, AProfileDroppedOnTheWindowIsOfferedForImport)
{
    TempDataDir downloads;
    GS1App& window = open();
    const QString file = write_acme_profile(downloads);
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        if (enter.isAccepted()) {
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &dropped);
        }
        QCoreApplication::processEvents();
        return enter.isAccepted();
    };
    // A folder or two files are not taken.
    EXPECT_FALSE(drop({QUrl::fromLocalFile(downloads.path())}));
    EXPECT_FALSE(drop({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
    EXPECT_TRUE(services_.boxes.empty());

    EXPECT_TRUE(drop({QUrl::fromLocalFile(file)}));
    ASSERT_EQ(services_.boxes.size(), 2u);
    EXPECT_EQ(services_.boxes[0].kind, "question");
    EXPECT_EQ(services_.boxes[1].title, "Profil wgrany");
    EXPECT_EQ(find<QComboBox>("recipient_combo")->currentText(), "Acme Foods");
}

TEST_F(WindowTest, ACancelledFileDialogDoesNothing)
{
    open();
    services_.next_file.reset();
    click("import_profile_button");
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_EQ(find<QComboBox>("recipient_combo")->count(), 2);
}

TEST_F(WindowTest, TheFolderButtonCreatesAndOpensTheProfilesFolder)
{
    open();
    QDir(data_.file("profiles")).removeRecursively();
    FolderOpener opener;
    QDesktopServices::setUrlHandler("file", &opener, "open");
    click("open_profiles_folder_button");
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(QFileInfo(opener.opened[0]).absoluteFilePath(), QFileInfo(data_.file("profiles")).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(data_.file("profiles")).isDir());
    EXPECT_TRUE(services_.boxes.empty());
}

#ifndef Q_OS_WIN
// Without xdg-open (a minimal system without xdg-utils) nothing opens the
// folder, and the box says which program is missing.
TEST_F(WindowTest, WhenNothingOpensTheFolderTheBoxNamesTheMissingOpener)
{
    open();
    const TempDataDir empty_path;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty_path.path().toLocal8Bit());
    click("open_profiles_folder_button");
    qputenv("PATH", path);
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "error");
    EXPECT_EQ(services_.boxes[0].text,
              QString::fromUtf8("Nie udało się otworzyć folderu profili.\nSystem nie otworzył folderu „%1”.\n"
                                "Brak programu xdg-open (pakiet xdg-utils), którym system otwiera pliki i foldery: "
                                "zainstaluj go.")
                  .arg(QDir::toNativeSeparators(data_.file("profiles"))));
}
#endif

}  // namespace
}  // namespace zelvor::test

#include "window_profiles_test.moc"
