#pragma once
// Helpers for the tests of the application object, message boxes, menus and
// toolbars: a fixture with its own application object, and a recorder that
// sees every modal box through the platform's hook and presses its OK.

#include "TestSupport.h"

#include <Dialogs.h>
#include <Forms.h>

#include <string>
#include <vector>

// Watches modal boxes for one test. Each box is recorded, together with what
// the test asks to note at that moment, and closed with OK right away.
class ModalBoxRecorder {
public:
    ModalBoxRecorder()
    {
        SetModalBoxObserver([this](const TModalBoxInfo& info) {
            boxes.push_back(info);
            if (onBox)
                onBox(info);
            if (closeBoxes)
                CloseModalBox();
        });
    }
    ~ModalBoxRecorder() { SetModalBoxObserver(nullptr); }
    ModalBoxRecorder(const ModalBoxRecorder&) = delete;
    ModalBoxRecorder& operator=(const ModalBoxRecorder&) = delete;

    std::vector<TModalBoxInfo> boxes;
    // Runs while the box is up, before it is closed.
    std::function<void(const TModalBoxInfo&)> onBox;
    bool closeBoxes = true;
};

// A fresh application object for each test, as the program's entry makes one.
class AppTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        ASSERT_EQ(Application, nullptr) << "an earlier test left its application object";
        Application = new TApplication(nullptr);
        Application->Initialize();
    }

    void TearDown() override
    {
        delete Application;
        Application = nullptr;
        ToolkitTest::TearDown();
    }
};
