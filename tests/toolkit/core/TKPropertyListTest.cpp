/*
 * Covers reading and writing XML property lists as QVariant trees: the type each element maps to,
 * a round trip through writeData() and readData(), and the refusal of bad input. A failed read
 * shows itself in two ways that the tests check together, an invalid QVariant and a non-empty
 * error text.
 */
#include "TKPropertyList.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(TKPropertyList, ReadsEveryValueType)
{
    // The value of "big" is 2^53 + 1, which a double cannot hold, so it survives only if integers
    // are not read by way of a double. The blob is broken over two lines to show that white space
    // inside the base64 text is ignored.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>name</key><string>Wrenlo &amp; co</string>
	<key>count</key><integer>-42</integer>
	<key>big</key><integer>9007199254740993</integer>
	<key>ratio</key><real>0.25</real>
	<key>on</key><true/>
	<key>off</key><false/>
	<key>blob</key><data>
	aGVs
	bG8=
	</data>
	<key>when</key><date>2024-03-01T12:30:00Z</date>
	<key>empty</key><string></string>
	<key>list</key><array><string>a</string><dict/><array/></array>
</dict>
</plist>)";
    QString error;
    const QVariant v = TKPropertyList::readData(xml, &error);
    ASSERT_TRUE(v.isValid()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QVariantMap m = v.toMap();
    EXPECT_EQ(m.value("name").toString(), QStringLiteral("Wrenlo & co"));
    // The type is checked besides the value, since QVariant would also convert a string "-42" to
    // the number.
    EXPECT_EQ(m.value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(m.value("count").toLongLong(), -42);
    EXPECT_EQ(m.value("big").toLongLong(), 9007199254740993LL);
    EXPECT_EQ(m.value("ratio").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(m.value("ratio").toDouble(), 0.25);
    EXPECT_EQ(m.value("on").typeId(), QMetaType::Bool);
    EXPECT_TRUE(m.value("on").toBool());
    EXPECT_FALSE(m.value("off").toBool());
    EXPECT_EQ(m.value("blob").toByteArray(), QByteArray("hello"));
    EXPECT_EQ(m.value("when").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
    // A missing key would also give an empty toString(); the type proves that the empty string is
    // really there.
    EXPECT_EQ(m.value("empty").typeId(), QMetaType::QString);
    const QVariantList list = m.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(list[2].typeId(), QMetaType::QVariantList);
}

TEST(TKPropertyList, WriteThenReadGivesTheSameValue)
{
    QVariantMap inner{{"x", 1.5}, {"when", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC)}};
    // The values are chosen to break a careless writer: markup characters and quotes that XML must
    // escape, letters beyond ASCII, a number beyond 32 bits, and bytes that are not text. The byte
    // array gets its length of 3 explicitly, because its first byte is zero and would otherwise
    // end it at once.
    QVariantMap value{
        {"text", QStringLiteral("<tag> & \"quotes\" äö")},
        {"n", QVariant::fromValue<qint64>(1234567890123LL)},
        {"flag", false},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"nested", QVariantList{inner, QStringLiteral("s"), 7}},
    };
    const QByteArray written = TKPropertyList::writeData(value);
    QString error;
    const QVariant back = TKPropertyList::readData(written, &error);
    ASSERT_TRUE(back.isValid()) << error.toStdString() << "\n" << written.toStdString();
    const QVariantMap m = back.toMap();
    EXPECT_EQ(m.value("text").toString(), value.value("text").toString());
    EXPECT_EQ(m.value("n").toLongLong(), 1234567890123LL);
    EXPECT_EQ(m.value("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(m.value("bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    const QVariantList nested = m.value("nested").toList();
    ASSERT_EQ(nested.size(), 3);
    EXPECT_EQ(nested[0].toMap().value("when"), inner.value("when"));
    EXPECT_DOUBLE_EQ(nested[0].toMap().value("x").toDouble(), 1.5);
    // The plain int 7 is compared as a 64-bit number, the type in which integers are read back.
    EXPECT_EQ(nested[2].toLongLong(), 7);
}

TEST(TKPropertyList, MalformedInputGivesAnErrorAndNoValue)
{
    // The cases cover structure as well as content: a number must use up its whole text, so "12x"
    // fails rather than giving 12, and a plist holds exactly one value.
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key></dict></plist>",       // key without value
        "<plist><dict><string>a</string></dict></plist>", // value without key
        "<plist><integer>12x</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><data>!!!</data></plist>",
        "<plist><date>yesterday</date></plist>",
        "<plist><dict><key>a</key><string>b</string>", // truncated
        "<plist><unknown/></plist>",
        "<root><string>a</string></root>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><true>x</true></plist>",
    };
    for (const char* text : cases) {
        QString error;
        const QVariant v = TKPropertyList::readData(QByteArray(text), &error);
        EXPECT_FALSE(v.isValid()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(TKPropertyList, DeepNestingIsRejectedWithoutCrashing)
{
    // The arrays are never closed, so an error is due in any case; what counts is that 100000
    // levels end in an error and do not exhaust the stack.
    QByteArray xml = "<plist>";
    for (int i = 0; i < 100000; ++i)
        xml += "<array>";
    QString error;
    EXPECT_FALSE(TKPropertyList::readData(xml, &error).isValid());
    EXPECT_FALSE(error.isEmpty());
}

TEST(TKPropertyList, ReadFileReportsMissingFilesAndReadsWrittenOnes)
{
    QString error;
    EXPECT_FALSE(TKPropertyList::readFile(QStringLiteral("/nonexistent/x.plist"), &error).isValid());
    EXPECT_FALSE(error.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Info.plist"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TKPropertyList::writeData(QVariantMap{{"CFBundleIdentifier", QStringLiteral("com.wrenlo.Wrenlo")}}));
    // Closing flushes the buffered bytes to disk, so readFile() sees the whole document.
    f.close();
    const QVariant v = TKPropertyList::readFile(path, &error);
    EXPECT_EQ(v.toMap().value("CFBundleIdentifier").toString(), QStringLiteral("com.wrenlo.Wrenlo"));
}
