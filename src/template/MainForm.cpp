#include "template/MainForm.h"

#include "KELTO32/PortIO.h"
#include "SetupCtrls/SupportForms.h"
#include "vcl/FormData.h"

using namespace vcl;
using namespace setupctrls;

TMainForm* MainForm = nullptr;
std::array<TTwoJumper*, 7> IRQJumpers{};
int CardBaseAddress = 0;
int CalibStep = 0;
bool StopReadout = false;

void RegisterAssets_template();  // generated from the files embedded in this library

// The form's published handlers, which its form data name.
VCL_REGISTER_CLASS(TMainForm, TForm, {}, false,
                   {
                       VCL_METHOD(TMainForm, FormCreate),
                       VCL_METHOD(TMainForm, Exit2Click),
                       VCL_METHOD(TMainForm, Howtousethisprogram1Click),
                       VCL_METHOD(TMainForm, TechnicalSupport1Click),
                       VCL_METHOD(TMainForm, BaseEditChange),
                       VCL_METHOD(TMainForm, IRQBoxChange),
                       VCL_METHOD(TMainForm, IRQ7Click),
                       VCL_METHOD(TMainForm, ChannelBoxClick),
                       VCL_METHOD(TMainForm, CalibButtonClick),
                       VCL_METHOD(TMainForm, NextClick),
                       VCL_METHOD(TMainForm, PrevClick),
                       VCL_METHOD(TMainForm, QuitClick),
                       VCL_METHOD(TMainForm, FinishClick),
                       VCL_METHOD(TMainForm, AsFoundClick),
                       VCL_METHOD(TMainForm, PotTurnClick),
                       VCL_METHOD(TMainForm, SaveRecordClick),
                   });

void TMainForm::Register() {
  static bool registered = false;  // once: a later form must not undo a replaced asset
  if (registered) return;
  registered = true;
  RegisterAssets_template();
}

TMainForm::TMainForm(TComponent* AOwner, TFormDataLoading Loading) : TForm(AOwner) {
  Register();
  if (Loading == TFormDataLoading::Load) LoadFromFormData("MainForm.form");
}

void TMainForm::FormCreate(TObject*) {
  IRQJumpers = {nullptr, IRQ2, IRQ3, IRQ4, IRQ5, IRQ6, IRQ7};
  // The supporter starts once, after the window is on screen and the first messages have
  // been handled: its idle handler removes itself at its first call.
  Application->SetOnIdle(TIdleEvent(SetSup.Get(), &TSetupSupporter::ApplicationIdle, "ApplicationIdle"));
  // Port-driver check: without the driver every port reads 0xAA55. The answer to the box
  // is ignored; start-up goes on either way.
  if ((InPortB(0x61) & 0xFFFF) == kelto32::kDriverMissing)
    Application->MessageBox(PortsMissingText(kelto32::CurrentBackend().Problem()), "Warning", {mbOKCancel, miNone});
}

void TMainForm::Exit2Click(TObject*) { Close(); }

// The Help items act once the supporter's start-up has built its windows.
void TMainForm::Howtousethisprogram1Click(TObject*) {
  if (SetSup->HelpForm) SetSup->HelpForm->SetVisible(true);
}

void TMainForm::TechnicalSupport1Click(TObject*) {
  if (SetSup->TechForm) SetSup->TechForm->SetVisible(true);
}

