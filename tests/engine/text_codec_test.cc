#include "text_codec.h"

#include <gtest/gtest.h>

#include <random>

#include "internal_text.h"

namespace htmlbatch {
namespace {

std::string decoded(TextCodec& codec, std::string_view bytes) {
  std::string out;
  EXPECT_TRUE(codec.decode(bytes, out));
  return out;
}

std::string encoded(TextCodec& codec, std::string_view text) {
  std::string out;
  codec.encode(text, out);
  return out;
}

TEST(TextCodecTest, DecodesEachEncodingToText) {
  struct Case {
    const char* codec;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"UTF-8", "a\xE4\xB8\xAD", "a中"},
      {"UTF-16LE", std::string("a\0\x2D\x4E", 4), "a中"},
      {"UTF-16BE", std::string("\0a\x4E\x2D", 4), "a中"},
      {"UTF-16LE", std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},  // a surrogate pair
      {"CP950", "a\xA4\xA4\xA4\xE5", "a中文"},
      {"CP950", "\xA4\x4B", "八"},  // the trail byte is a 'K', but the character is not
      {"BIG5", "\xA4\x41", "乙"},
      // Runs of double-byte characters: a trail byte like a 'K' inside one, a run at the end.
      {"CP950", "\xA4\xA4\xA4\xE5\xA4\x4B\xA4\xE5", "中文八文"},
      {"CP950", "a\xA4\xE5\xA4\xA4 b", "a文中 b"},
      // A run across four lead bytes, each met for the first time; 司's trail byte is a 'q'.
      {"CP950", "\xA4\xBD\xA5\x71\xA6\xB3\xAD\xAD", "公司有限"},
      // Characters beyond the BMP (four bytes of UTF-8) in runs, each met before or new.
      {"BIG5-HKSCS", "\x9C\x71\x9C\x71\x93\x75 \xA4\xA4\x9C\x71",
       "\xF0\xA0\x80\xA1\xF0\xA0\x80\xA1\xF0\xA0\x80\xBE \xE4\xB8\xAD\xF0\xA0\x80\xA1"},
  };
  for (const auto& c : cases) {
    auto codec = makeCodec(c.codec);
    ASSERT_TRUE(codec) << c.codec;
    EXPECT_EQ(decoded(*codec, c.bytes), c.text) << c.codec;
    EXPECT_EQ(encoded(*codec, c.text), c.bytes) << c.codec;
  }
}

TEST(TextCodecTest, UndecodableBytesBecomeUnitsThatNothingMatches) {
  struct Case {
    const char* codec;
    std::string bytes;
    std::string plainPart;  // the text that does decode
  };
  const Case cases[] = {
      {"UTF-8",
       "\xFF"
       "a\xC3",
       "a"},
      {"UTF-8", "\xED\xA0\x80", ""},  // an encoded surrogate is not UTF-8
      {"UTF-16LE",
       std::string("\x00\xD8"
                   "a",
                   3),
       ""},                       // lone surrogate, odd byte
      {"CP950", "\xFF\xA4", ""},  // a byte that is no character; a lead byte at the end
      {"CP950", "\xA4 x", " x"},  // a lead byte before a space is carried alone
      {"CP950",
       "\xA4\x7F"
       "K",
       "K"},
      // A run of characters that ends at a broken pair, at a byte that is no character, at a
      // lead byte before a space, and at a lead byte that ends the line.
      {"CP950",
       "\xA4\xA4\xA4\xE5\xA4\x7F"
       "K",
       "中文K"},
      {"CP950", "\xA4\xA4\xFF\xA4\xE5", "中文"},
      {"CP950", "\xA4\xA4\xA4 x", "中 x"},
      {"CP950", "\xA4\xE5\xA4\xA4\xA4", "文中"},
  };
  for (const auto& c : cases) {
    auto codec = makeCodec(c.codec);
    const std::string text = decoded(*codec, c.bytes);
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
      unsigned char byte;
      if (isRawByteUnit(text, i, &byte)) {
        i += 3;
      } else {
        plain += text[i++];
      }
    }
    EXPECT_EQ(plain, c.plainPart) << c.codec;
    EXPECT_EQ(encoded(*codec, text), c.bytes) << c.codec;
  }
  // In Big5 an ASCII letter right after a lead byte belongs to that (broken) character.
  auto big5 = makeCodec("CP950");
  EXPECT_EQ(decoded(*big5, "\xA4\x7F").find('\x7F'), std::string::npos);
}

TEST(TextCodecTest, AnyBytesComeBackUnchanged) {
  std::mt19937 random(20261212);
  for (const char* name : {"UTF-8", "UTF-16LE", "UTF-16BE", "CP950", "BIG5-HKSCS", "GB18030",
                           "EUC-JP", "ISO-8859-1", "CP932", "GBK", "CP949", "CP1252"}) {
    auto codec = makeCodec(name);
    ASSERT_TRUE(codec) << name;
    for (int round = 0; round < 200; ++round) {
      std::string bytes(random() % 64, '\0');
      for (char& c : bytes) c = static_cast<char>(random() % 256);
      EXPECT_EQ(encoded(*codec, decoded(*codec, bytes)), bytes) << name;
    }
  }
}

TEST(TextCodecTest, StrictUtf8RefusesWhatIsNotUtf8) {
  auto strict = makeCodec("UTF-8", true);
  std::string out;
  EXPECT_TRUE(strict->decode("plain \xE4\xB8\xAD", out));
  out.clear();
  EXPECT_FALSE(strict->decode("Big5 \xA4\xA4", out));
}

TEST(TextCodecTest, TypedTextOutsideTheCharacterSetBecomesAReference) {
  auto big5 = makeCodec("CP950");
  EXPECT_EQ(encoded(*big5, "x\xF0\x9F\x98\x80y"), "x&#128512;y");
  EXPECT_EQ(encoded(*big5, "\xC3\xA9"), "&#233;");  // é is not in Big5
  // Within a run of characters, one that is not in Big5 and one never met before.
  EXPECT_EQ(encoded(*big5, "中\xC3\xA9中文"), "\xA4\xA4&#233;\xA4\xA4\xA4\xE5");
  EXPECT_EQ(encoded(*big5, "中文八\xE4\xB9\x99中"), "\xA4\xA4\xA4\xE5\xA4\x4B\xA4\x41\xA4\xA4");
  // A four-byte character right after a known one: its first three bytes, read as a character of
  // three, would be U+0410, whose GBK form is known by then.
  auto gbk = makeCodec("GBK");
  EXPECT_EQ(encoded(*gbk, "\xD0\x90\xD0\x90\xF0\x90\x90\x80"), "\xA7\xA1\xA7\xA1&#66560;");
}

TEST(TextCodecTest, TextThatGrowsWhenEncodedIsWholeAfterALongOutput) {
  // Characters that take more bytes in the character set than in the text (a reference; three
  // bytes of EUC-JP for two of UTF-8), then a long run of ASCII, appended to an output that holds
  // a lot already, as the output writer does.
  const struct {
    const char* charset;
    std::string character;
    std::string bytes;
  } cases[] = {
      {"CP950", "\xC3\xA9", "&#233;"},
      {"EUC-JP", "\xC2\xA6", "\x8F\xA2\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charset);
    auto codec = makeCodec(c.charset);
    ASSERT_NE(codec, nullptr);
    std::string text, expected(300000, 'o');
    for (int k = 0; k < 200; ++k) {
      text += c.character;
      expected += c.bytes;
    }
    text += std::string(5000, 'a');
    expected += std::string(5000, 'a');
    std::string out(300000, 'o');
    codec->encode(text, out);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected) << "the encoded text differs";  // too long to print
  }
}

TEST(TextCodecTest, UnknownCharacterSetHasNoCodec) {
  EXPECT_EQ(makeCodec("NO-SUCH-CHARSET"), nullptr);
}

}  // namespace
}  // namespace htmlbatch
