// A folder of the test's own for a record file, and the file's bytes read and put whole, for
// both records' tests.
#pragma once

#include "record_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class RecordFolderTest : public testing::Test {
protected:
    explicit RecordFolderTest(const char* fileName)
        : fileName(fileName)
    {
    }
    void SetUp() override
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "record-test-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        path = (folder / fileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Contents() const
    {
        std::string text, error;
        EXPECT_EQ(FileRead::Read, ReadWholeFile(path, text, error)) << error;
        return text;
    }
    void Put(const std::string& text) const
    {
        std::string error;
        ASSERT_TRUE(ReplaceFileDurably(path, text, error)) << error;
    }

    const char* fileName;
    std::filesystem::path folder;
    std::string path;
};
