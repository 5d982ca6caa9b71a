// printer.json: defaults, every field checked with a message naming it, the
// window's typed texts, and the store rules (a broken file named and left as
// it is, members of others kept, nothing written when nothing changed).

#include "app/printer_settings.h"
#include "storage/json_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace zelvor {
namespace {

using test::read_file_bytes;
using test::write_file_bytes;

TEST(PrinterSettings, DefaultsAreTheA5LabelTwoCopiesAt203DpiAndNoAddress)
{
    const PrinterSettings settings;
    EXPECT_EQ(settings.address, "");
    EXPECT_EQ(settings.dpi, 203);
    EXPECT_EQ(settings.label_width_mm, 148);
    EXPECT_EQ(settings.label_height_mm, 210);
    EXPECT_EQ(settings.copies, 2);
    EXPECT_FALSE(settings.darkness);
    EXPECT_FALSE(settings.speed);
    EXPECT_NO_THROW(check_printer_settings(settings));
}

struct AddressCase {
    const char* text;
    PrinterAddress::Kind kind;
    const char* host_or_path;
    int port;
};

TEST(PrinterSettings, AddressesThatAreTaken)
{
    const AddressCase cases[] = {
        {"", PrinterAddress::Kind::none, "", 9100},
        {"   ", PrinterAddress::Kind::none, "", 9100},
        {"192.168.1.50", PrinterAddress::Kind::network, "192.168.1.50", 9100},
        {" 192.168.1.50:6101 ", PrinterAddress::Kind::network, "192.168.1.50", 6101},
        {"zebra-hala2", PrinterAddress::Kind::network, "zebra-hala2", 9100},
        {"ZEBRA_01.magazyn.local:9100", PrinterAddress::Kind::network, "ZEBRA_01.magazyn.local", 9100},
        {"[fe80::1]:9101", PrinterAddress::Kind::network, "fe80::1", 9101},
        {"[::1]", PrinterAddress::Kind::network, "::1", 9100},
        {"fd00::20", PrinterAddress::Kind::network, "fd00::20", 9100},
        {"127.0.0.1:65535", PrinterAddress::Kind::network, "127.0.0.1", 65535},
        {"/var/spool/zebra/etykiety.zpl", PrinterAddress::Kind::file, "/var/spool/zebra/etykiety.zpl", 9100},
        {"C:/Etykiety/zebra.ZPL", PrinterAddress::Kind::file, "C:/Etykiety/zebra.ZPL", 9100},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.text);
        const PrinterAddress address = parse_printer_address(c.text);
        EXPECT_EQ(address.kind, c.kind);
        if (c.kind == PrinterAddress::Kind::network) {
            EXPECT_EQ(address.host.toStdString(), c.host_or_path);
            EXPECT_EQ(address.port, c.port);
        } else if (c.kind == PrinterAddress::Kind::file) {
            EXPECT_EQ(address.file_path.toStdString(), c.host_or_path);
        }
    }
}

TEST(PrinterSettings, WindowsPathsAndSharesAreFileAddresses)
{
    for (const char* text : {"\\\\serwer\\zebra\\etykiety.zpl", "C:\\Etykiety\\zebra.zpl", "d:\\x.zpl"}) {
        SCOPED_TRACE(text);
        const PrinterAddress address = parse_printer_address(text);
        EXPECT_EQ(address.kind, PrinterAddress::Kind::file);
        EXPECT_EQ(QDir::toNativeSeparators(address.file_path), QDir::toNativeSeparators(QString(text)));
    }
}

struct ErrorCase {
    int line;
    PrinterSettings settings;
    const char* key;
    const char* message;
};

PrinterSettings with(std::function<void(PrinterSettings&)> change)
{
    PrinterSettings settings;
    change(settings);
    return settings;
}

TEST(PrinterSettings, EveryBadValueIsRefusedNamingItsField)
{
    const std::string bad_host =
        " nie jest nazwą drukarki w sieci, adresem IP (z portem po dwukropku albo bez) ani ścieżką pliku .zpl.";
    const ErrorCase cases[] = {
        {__LINE__, with([](auto& s) { s.address = "192.168.1.50:0"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) „192.168.1.50:0” ma niepoprawny numer portu "
         "(dozwolone są liczby od 1 do 65535)."},
        {__LINE__, with([](auto& s) { s.address = "192.168.1.50:65536"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) „192.168.1.50:65536” ma niepoprawny numer "
         "portu (dozwolone są liczby od 1 do 65535)."},
        {__LINE__, with([](auto& s) { s.address = "zebra:"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) „zebra:” ma niepoprawny numer portu "
         "(dozwolone są liczby od 1 do 65535)."},
        {__LINE__, with([](auto& s) { s.address = "192.168.1.300"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "tcp://192.168.1.50:9100"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "drukarka hala"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "-zebra"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "[fe80::1"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "[192.168.1.1]:9100"; }), "address", nullptr},
        {__LINE__, with([](auto& s) { s.address = "etykiety.zpl"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) „etykiety.zpl” musi być pełną ścieżką pliku, "
         "np. C:\\Etykiety\\zebra.zpl albo \\\\serwer\\udział\\zebra.zpl."},
        {__LINE__, with([](auto& s) { s.address = "zebra\t1"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) zawiera znak sterujący."},
        {__LINE__, with([](auto& s) { s.address = "/" + std::string(300, 'a') + ".zpl"; }), "address",
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) jest za długi (ponad 260 znaków)."},
        {__LINE__, with([](auto& s) { s.dpi = 250; }), "dpi",
         "Niepoprawne ustawienie drukarki: rozdzielczość („dpi”) może wynosić tylko 203, 300 albo 600, a jest 250."},
        {__LINE__, with([](auto& s) { s.dpi = 0; }), "dpi",
         "Niepoprawne ustawienie drukarki: rozdzielczość („dpi”) może wynosić tylko 203, 300 albo 600, a jest 0."},
        {__LINE__, with([](auto& s) { s.label_width_mm = 9.5; }), "label_width_mm",
         "Niepoprawne ustawienie drukarki: szerokość etykiety („label_width_mm”) musi wynosić od 10 do 220 mm, "
         "a jest 9.5."},
        {__LINE__, with([](auto& s) { s.label_width_mm = 221; }), "label_width_mm",
         "Niepoprawne ustawienie drukarki: szerokość etykiety („label_width_mm”) musi wynosić od 10 do 220 mm, "
         "a jest 221."},
        {__LINE__, with([](auto& s) { s.label_height_mm = 0; }), "label_height_mm",
         "Niepoprawne ustawienie drukarki: wysokość etykiety („label_height_mm”) musi wynosić od 10 do 600 mm, "
         "a jest 0."},
        {__LINE__, with([](auto& s) { s.label_height_mm = 601; }), "label_height_mm",
         "Niepoprawne ustawienie drukarki: wysokość etykiety („label_height_mm”) musi wynosić od 10 do 600 mm, "
         "a jest 601."},
        {__LINE__, with([](auto& s) { s.copies = 0; }), "copies",
         "Niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi wynosić od 1 do 99, a jest 0."},
        {__LINE__, with([](auto& s) { s.copies = 100; }), "copies",
         "Niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi wynosić od 1 do 99, a jest 100."},
        {__LINE__, with([](auto& s) { s.darkness = -1; }), "darkness",
         "Niepoprawne ustawienie drukarki: zaczernienie („darkness”) musi wynosić od 0 do 30, a jest -1."},
        {__LINE__, with([](auto& s) { s.darkness = 31; }), "darkness",
         "Niepoprawne ustawienie drukarki: zaczernienie („darkness”) musi wynosić od 0 do 30, a jest 31."},
        {__LINE__, with([](auto& s) { s.speed = 0; }), "speed",
         "Niepoprawne ustawienie drukarki: prędkość druku („speed”) musi wynosić od 1 do 14 cali na sekundę, "
         "a jest 0."},
        {__LINE__, with([](auto& s) { s.speed = 15; }), "speed",
         "Niepoprawne ustawienie drukarki: prędkość druku („speed”) musi wynosić od 1 do 14 cali na sekundę, "
         "a jest 15."},
        {__LINE__, with([](auto& s) { s.margin_mm = -1; }), "margin_mm",
         "Niepoprawne ustawienie drukarki: margines („margin_mm”) musi wynosić od 0 do 10 mm, a jest -1."},
        {__LINE__, with([](auto& s) { s.margin_mm = 10.5; }), "margin_mm",
         "Niepoprawne ustawienie drukarki: margines („margin_mm”) musi wynosić od 0 do 10 mm, a jest 10.5."},
        {__LINE__, with([](auto& s) { s.label_width_mm = 10; s.margin_mm = 3; }), "margin_mm",
         "Niepoprawne ustawienie drukarki: margines („margin_mm”) z każdej strony zostawia z etykiety 10 × 210 mm "
         "mniej niż 5 mm na wydruk."},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            check_printer_settings(c.settings);
            ADD_FAILURE() << "accepted";
        } catch (const PrinterSettingsError& error) {
            EXPECT_EQ(error.key(), c.key);
            if (c.message != nullptr)
                EXPECT_EQ(std::string(error.what()), c.message);
            else
                EXPECT_EQ(std::string(error.what()), "Niepoprawne ustawienie drukarki: adres drukarki („address”) „" +
                                                         c.settings.address + "”" + bad_host);
        }
    }
}

TEST(PrinterSettings, TheEdgesOfEveryRangeAreTaken)
{
    const PrinterSettings edges[] = {
        with([](auto& s) { s.dpi = 300; }),
        with([](auto& s) { s.dpi = 600; }),
        with([](auto& s) { s.label_width_mm = 10; s.label_height_mm = 10; }),
        with([](auto& s) { s.label_width_mm = 220; s.label_height_mm = 600; }),
        with([](auto& s) { s.label_width_mm = 101.6; s.label_height_mm = 152.4; }),
        with([](auto& s) { s.copies = 1; }),
        with([](auto& s) { s.copies = 99; }),
        with([](auto& s) { s.darkness = 0; s.speed = 1; }),
        with([](auto& s) { s.darkness = 30; s.speed = 14; }),
        with([](auto& s) { s.address = "1.2.3.4:1"; }),
        with([](auto& s) { s.margin_mm = 0; s.status_check = false; }),
        with([](auto& s) { s.margin_mm = 10; }),
        with([](auto& s) { s.label_width_mm = 10; s.margin_mm = 2.5; }),
    };
    for (const PrinterSettings& settings : edges)
        EXPECT_NO_THROW(check_printer_settings(settings));
}

TEST(PrinterSettings, TheLabelSettingsOfTheFormatsCarryEveryValue)
{
    const PrinterSettings settings = with([](auto& s) {
        s.dpi = 300;
        s.label_width_mm = 101.6;
        s.label_height_mm = 152.4;
        s.copies = 3;
        s.darkness = 22;
        s.margin_mm = 2;
    });
    const ZplLabelSettings label = zpl_label_settings(settings);
    EXPECT_EQ(label.margin_mm, 2);
    EXPECT_EQ(with_zpl_label_settings({}, label).margin_mm, 2);
    EXPECT_EQ(label.dpi, 300);
    EXPECT_EQ(zpl_dots_per_mm(label.dpi), 12);
    EXPECT_EQ(label.label_width_mm, 101.6);
    EXPECT_EQ(label.label_height_mm, 152.4);
    EXPECT_EQ(label.copies, 3);
    EXPECT_EQ(label.darkness, std::optional<int>(22));
    EXPECT_FALSE(label.speed);
}

struct TextCase {
    int line;
    PrinterSettingsTexts texts;
    const char* message;  // nullptr: taken
};

PrinterSettingsTexts typed(std::function<void(PrinterSettingsTexts&)> change)
{
    PrinterSettingsTexts texts = printer_settings_texts({});
    change(texts);
    return texts;
}

TEST(PrinterSettings, TypedTextsAreReadAndCheckedNamingTheField)
{
    const TextCase cases[] = {
        {__LINE__, typed([](auto&) {}), nullptr},
        {__LINE__, typed([](auto& t) { t.label_width_mm = " 101,6 "; t.label_height_mm = "152.4"; }), nullptr},
        {__LINE__, typed([](auto& t) { t.darkness = " "; t.speed = ""; }), nullptr},
        {__LINE__, typed([](auto& t) { t.dpi = "250"; }),
         "Niepoprawne ustawienie drukarki: rozdzielczość („dpi”) może wynosić tylko 203, 300 albo 600, a jest „250”."},
        {__LINE__, typed([](auto& t) { t.label_width_mm = "14,8 cm"; }),
         "Niepoprawne ustawienie drukarki: szerokość etykiety („label_width_mm”) musi być liczbą milimetrów "
         "(np. 148 albo 101,6), a jest „14,8 cm”."},
        {__LINE__, typed([](auto& t) { t.label_height_mm = ""; }),
         "Niepoprawne ustawienie drukarki: wysokość etykiety („label_height_mm”) musi być liczbą milimetrów "
         "(np. 148 albo 101,6), a jest „”."},
        {__LINE__, typed([](auto& t) { t.label_height_mm = "1.2.3"; }),
         "Niepoprawne ustawienie drukarki: wysokość etykiety („label_height_mm”) musi być liczbą milimetrów "
         "(np. 148 albo 101,6), a jest „1.2.3”."},
        {__LINE__, typed([](auto& t) { t.copies = "dwie"; }),
         "Niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi być liczbą całkowitą, "
         "a jest „dwie”."},
        {__LINE__, typed([](auto& t) { t.copies = "-1"; }),
         "Niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi być liczbą całkowitą, "
         "a jest „-1”."},
        {__LINE__, typed([](auto& t) { t.copies = "99999999999999999999"; }),
         "Niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi wynosić od 1 do 99, "
         "a jest „99999999999999999999”."},
        {__LINE__, typed([](auto& t) { t.darkness = "31"; }),
         "Niepoprawne ustawienie drukarki: zaczernienie („darkness”) musi wynosić od 0 do 30, a jest „31”."},
        {__LINE__, typed([](auto& t) { t.speed = "2,5"; }),
         "Niepoprawne ustawienie drukarki: prędkość druku („speed”) musi być liczbą całkowitą, a jest „2,5”."},
        {__LINE__, typed([](auto& t) { t.margin_mm = "2 mm"; }),
         "Niepoprawne ustawienie drukarki: margines („margin_mm”) musi być liczbą milimetrów (np. 148 albo 101,6), "
         "a jest „2 mm”."},
        {__LINE__, typed([](auto& t) { t.margin_mm = "12"; }),
         "Niepoprawne ustawienie drukarki: margines („margin_mm”) musi wynosić od 0 do 10 mm, a jest 12."},
        {__LINE__, typed([](auto& t) { t.address = "zebra:abc"; }),
         "Niepoprawne ustawienie drukarki: adres drukarki („address”) „zebra:abc” ma niepoprawny numer portu "
         "(dozwolone są liczby od 1 do 65535)."},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.message == nullptr) {
            EXPECT_NO_THROW(printer_settings_from_texts(c.texts));
            continue;
        }
        try {
            printer_settings_from_texts(c.texts);
            ADD_FAILURE() << "accepted";
        } catch (const PrinterSettingsError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(PrinterSettings, TextsRoundTrip)
{
    const PrinterSettings settings = with([](auto& s) {
        s.address = "192.168.1.50:6101";
        s.dpi = 600;
        s.label_width_mm = 101.6;
        s.label_height_mm = 152;
        s.copies = 1;
        s.speed = 4;
        s.margin_mm = 2.5;
        s.status_check = false;
    });
    const PrinterSettingsTexts texts = printer_settings_texts(settings);
    EXPECT_EQ(texts.margin_mm, "2,5");
    EXPECT_FALSE(texts.status_check);
    EXPECT_EQ(texts.label_width_mm, "101,6");
    EXPECT_EQ(texts.label_height_mm, "152");
    EXPECT_EQ(texts.darkness, "");
    EXPECT_EQ(printer_settings_from_texts(texts), settings);
}

class PrinterSettingsFile : public testing::Test {
protected:
    QString path() const { return data.file("printer.json"); }
    test::TempDataDir data;
};

TEST_F(PrinterSettingsFile, AMissingFileGivesTheDefaultsAndIsNotWritten)
{
    EXPECT_EQ(load_printer_settings(path()), PrinterSettings{});
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(PrinterSettingsFile, SavedSettingsAreTheStoreFormatAndReadBack)
{
    const PrinterSettings settings = with([](auto& s) {
        s.address = "192.168.1.50";
        s.dpi = 300;
        s.label_width_mm = 101.6;
        s.darkness = 20;
    });
    save_printer_settings(path(), settings);
    EXPECT_EQ(read_file_bytes(path()), "{\n  \"address\": \"192.168.1.50\",\n  \"dpi\": 300,\n"
                                       "  \"label_width_mm\": 101.6,\n  \"label_height_mm\": 210,\n"
                                       "  \"copies\": 2,\n  \"darkness\": 20,\n  \"margin_mm\": 1.5,\n"
                                       "  \"status_check\": true\n}");
    EXPECT_EQ(load_printer_settings(path()), settings);
    // Unset again: the member goes.
    PrinterSettings unset = settings;
    unset.darkness.reset();
    save_printer_settings(path(), unset);
    EXPECT_EQ(read_file_bytes(path()).find("darkness"), std::string::npos);
    EXPECT_EQ(load_printer_settings(path()), unset);
}

TEST_F(PrinterSettingsFile, MembersOfOthersSurviveASaveInTheirPlace)
{
    write_file_bytes(path(), "{\n  \"note\": \"hala 2\",\n  \"dpi\": 203\n}");
    save_printer_settings(path(), with([](auto& s) { s.copies = 1; }));
    const Json stored = read_json_file(path());
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.begin().key(), "note");
    EXPECT_EQ(stored["note"], "hala 2");
    EXPECT_EQ(stored["copies"], 1);
}

TEST_F(PrinterSettingsFile, MissingAndNullMembersTakeTheirDefaults)
{
    write_file_bytes(path(), "{\"address\": \" zebra \", \"darkness\": null, \"copies\": 3.0}");
    const PrinterSettings settings = load_printer_settings(path());
    EXPECT_EQ(settings.address, "zebra");
    EXPECT_EQ(settings.copies, 3);
    EXPECT_FALSE(settings.darkness);
    EXPECT_EQ(settings.dpi, 203);
    EXPECT_EQ(settings.margin_mm, 1.5);
    EXPECT_TRUE(settings.status_check);
    write_file_bytes(path(), "{\"status_check\": false, \"margin_mm\": 0}");
    EXPECT_FALSE(load_printer_settings(path()).status_check);
    EXPECT_EQ(load_printer_settings(path()).margin_mm, 0);
}

struct BrokenCase {
    int line;
    const char* bytes;
    const char* after_file;  // the message after "Plik „…” "
    bool save_refused = false;  // not a JSON object: a save must not replace it either
};

TEST_F(PrinterSettingsFile, ABrokenFileIsNamedAndLeftAsItIs)
{
    const BrokenCase cases[] = {
        {__LINE__, "{\"dpi\": 203,", "nie zawiera poprawnego JSON: błąd składni w wierszu 1, kolumnie 13.", true},
        {__LINE__, "", "nie zawiera poprawnego JSON: plik jest pusty.", true},
        {__LINE__, "[]",
         "ma niepoprawną zawartość: oczekiwano obiektu JSON z ustawieniami drukarki, a jest tablica.", true},
        {__LINE__, "{\"dpi\": \"203\"}",
         "ma niepoprawne ustawienie drukarki: rozdzielczość („dpi”) musi być liczbą całkowitą, a jest tekst."},
        {__LINE__, "{\"dpi\": 203.5}",
         "ma niepoprawne ustawienie drukarki: rozdzielczość („dpi”) musi być liczbą całkowitą, a jest 203.5."},
        {__LINE__, "{\"dpi\": 204}",
         "ma niepoprawne ustawienie drukarki: rozdzielczość („dpi”) może wynosić tylko 203, 300 albo 600, a jest 204."},
        {__LINE__, "{\"dpi\": 1e300}",
         "ma niepoprawne ustawienie drukarki: rozdzielczość („dpi”) ma wartość spoza zakresu: 1e+300."},
        {__LINE__, "{\"address\": 9100}",
         "ma niepoprawne ustawienie drukarki: adres drukarki („address”) musi być tekstem, a jest liczba."},
        {__LINE__, "{\"label_width_mm\": \"148\"}",
         "ma niepoprawne ustawienie drukarki: szerokość etykiety („label_width_mm”) musi być liczbą milimetrów, "
         "a jest tekst."},
        {__LINE__, "{\"label_height_mm\": 5}",
         "ma niepoprawne ustawienie drukarki: wysokość etykiety („label_height_mm”) musi wynosić od 10 do 600 mm, "
         "a jest 5."},
        {__LINE__, "{\"copies\": 0}",
         "ma niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) musi wynosić od 1 do 99, a jest 0."},
        {__LINE__, "{\"copies\": 18446744073709551615}",
         "ma niepoprawne ustawienie drukarki: liczba kopii na paletę („copies”) ma wartość spoza zakresu: "
         "18446744073709551615."},
        {__LINE__, "{\"darkness\": true}",
         "ma niepoprawne ustawienie drukarki: zaczernienie („darkness”) musi być liczbą całkowitą, "
         "a jest wartość logiczna."},
        {__LINE__, "{\"speed\": 20}",
         "ma niepoprawne ustawienie drukarki: prędkość druku („speed”) musi wynosić od 1 do 14 cali na sekundę, "
         "a jest 20."},
        {__LINE__, "{\"margin_mm\": \"1,5\"}",
         "ma niepoprawne ustawienie drukarki: margines („margin_mm”) musi być liczbą milimetrów, a jest tekst."},
        {__LINE__, "{\"status_check\": 0}",
         "ma niepoprawne ustawienie drukarki: sprawdzanie stanu drukarki („status_check”) musi być wartością true "
         "albo false, a jest liczba."},
    };
    const std::string opening = "Plik „" + QDir::toNativeSeparators(path()).toStdString() + "” ";
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.line);
        write_file_bytes(path(), c.bytes);
        try {
            load_printer_settings(path());
            ADD_FAILURE() << "read";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()), opening + c.after_file);
        }
        EXPECT_EQ(read_file_bytes(path()), c.bytes);
        if (c.save_refused) {
            EXPECT_THROW(save_printer_settings(path(), {}), UserError);
            EXPECT_EQ(read_file_bytes(path()), c.bytes);
        }
    }
}

TEST_F(PrinterSettingsFile, BadSettingsAreNeverWritten)
{
    write_file_bytes(path(), "{\"dpi\": 300}");
    EXPECT_THROW(save_printer_settings(path(), with([](auto& s) { s.copies = 0; })), PrinterSettingsError);
    EXPECT_EQ(read_file_bytes(path()), "{\"dpi\": 300}");
}

}  // namespace
}  // namespace zelvor
