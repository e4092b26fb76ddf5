// The real main window from its form data on a scripted card with fake ticks and answered
// message boxes.
#pragma once

#include <gtest/gtest.h>

#include "ScriptedCard.h"
#include "template/MainForm.h"
#include "vcl/Testing.h"

// The introduction Begin Calibration shows when it does not refuse.
inline constexpr const char* kIntroduction =
    "The calibration program assumes that you have have changed the setup program settings to match your card. If "
    "not, please do so now or Calibration will not work.";

struct WizardFixture : ::testing::Test {
  TFakeTicks Ticks;
  vcl::testkit::TMessageBoxRecorder Boxes{vcl::mrOk};
  TScriptedCard* Card = new TScriptedCard;
  TMainForm* Form = nullptr;

  WizardFixture() {
    kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(Card));
    Form = new TMainForm(nullptr);
    // The readout's own tests count one conversion a cycle; the coach's tests turn it on.
    Form->SetCoaching(TCoaching::Off);
    vcl::Application->SetOnIdle({});
  }
  ~WizardFixture() override {
    delete Form;
    kelto32::SetPortBackend(nullptr);
    CalibStep = 0;
    CardBaseAddress = 0;
    StopReadout = false;
    vcl::testkit::ParkMouse();
  }
  // Ends every readout after its first conversion, as a press of Finish would.
  void FinishAfterFirstConversion() {
    Card->OnConversion = [this](int) { Form->FinishClick(Form->Finish); };
  }
};
