/*
 * Checks that a password is read from the first line of a file, within a fixed limit of bytes, and
 * that a refusal explains itself. The fixture gives each test a folder of its own, and the table
 * cases write their bytes to one file there before reading it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Common/PasswordFile.h"

namespace {

class PasswordFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so it needs a string it may
        // change.
        std::string pattern = "/tmp/password-file-test-XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
    }
    void TearDown() override { deletePathDir(Utf8ToWide(m_root)); }

    std::string Write(const std::string& bytes) {
        const std::string path = m_root + "/pw";
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned. Opening also empties the file of the case
        // before.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string m_root;
};

struct ReadCase {
    std::string bytes;
    bool ok;
    std::string password;  // or a part of the message
};

TEST_F(PasswordFileTest, TakesTheFirstLineAndRefusesOneThatDoesNotEndInTime) {
    // The longest password leaves one byte of the limit for the line end: with a line feed it is
    // accepted, with one more p instead it is refused.
    const std::string longest(kPasswordFileReadMax - 1, 'p');
    const ReadCase cases[] = {
        {"secret\n", true, "secret"},
        {"secret\r\nsecond line\n", true, "secret"},
        {"secret", true, "secret"},
        {"", true, ""},
        {"\n", true, ""},
        {longest + "\n", true, longest},
        {longest + "p", false, "longer than 1023 bytes"},
        {std::string(5000, 'q') + "\n", false, "longer than 1023 bytes"},
    };
    for (const ReadCase& c : cases) {
        // The stale text shows that a refused read clears the password.
        std::string password = "stale", error;
        EXPECT_EQ(ReadPasswordFile(Write(c.bytes), password, error), c.ok) << c.bytes.size();
        if (c.ok) {
            EXPECT_EQ(password, c.password);
            EXPECT_TRUE(error.empty());
        } else {
            EXPECT_TRUE(password.empty());
            EXPECT_NE(error.find(c.password), std::string::npos) << error;
        }
    }
}

// A device that never ends its first line is read only as far as the limit.
TEST_F(PasswordFileTest, RefusesAnEndlessDevice) {
    std::string password, error;
    EXPECT_FALSE(ReadPasswordFile("/dev/zero", password, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

TEST_F(PasswordFileTest, NamesWhyAFileCannotBeRead) {
    std::string password, error;
    EXPECT_FALSE(ReadPasswordFile(m_root + "/absent", password, error));
    EXPECT_EQ(error, "there is no such file");
    // On Linux a folder can be opened for reading and fails only at the read, so it needs a
    // message of its own.
    EXPECT_FALSE(ReadPasswordFile(m_root, password, error));
    EXPECT_EQ(error, "it is a folder");
}

}  // namespace
