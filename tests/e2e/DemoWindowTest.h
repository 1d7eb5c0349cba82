#pragma once
// The fixture of the end-to-end tests: a fresh program for every test, on the suite's X server.

#include "DemoProgram.h"
#include "Pixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

class DemoWindowTest : public testing::Test {
protected:
    void SetUp() override;
    // A run that passed ends the way a person ends it, through 檔案 → 離開, and must leave cleanly.
    void TearDown() override;

    // Kept for a look after a failure: saved as PNG files in the artifacts folder.
    void Keep(const QString& label, const QImage& image);
    // The process ended by itself with exit code 0 and no sanitizer finding.
    void ExpectCleanExit();

    DemoProgram program;

private:
    std::vector<std::pair<QString, QImage>> FKept;
};
