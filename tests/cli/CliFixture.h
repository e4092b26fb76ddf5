// rt16-4k's Run with its own streams, a fake environment and fake /proc and /sys files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FakeMachineFiles.h"
#include "KELTO32/PortIO.h"
#include "ProcSamples.h"
#include "cli/Cli.h"

struct CliFixture : ::testing::Test {
  // By default the simulated backend is used with its card at 200. Tests override single entries.
  std::map<std::string, std::string> Env{{"KELTO32_BACKEND", "sim"}, {"KELTO32_SIM_BASE", "200"}};
  // The map is handed to FakeMachineFiles on each Run, so edits between runs take effect.
  std::map<std::string, std::string> Files;  // a path not listed cannot be read (FakeMachineFiles)
  // Each Run's key reader consumes this from the front.
  std::string Keys;  // typed, then the input ends
  // Run receives its address, so a test can set it to act as an interrupt.
  volatile std::sig_atomic_t Interrupted = 0;
  // Set by the environment lookup. Tests check that it stays false to prove nothing reached the
  // backend choice.
  bool EnvironmentAsked = false;
  cli::TAdministration* Administration = nullptr;  // the machine itself when null
  std::ostringstream Out, Err;

  // It clears whatever port backend a Run installed, so the next test does not inherit it.
  ~CliFixture() override { kelto32::SetPortBackend(nullptr); }

  int Run(const std::vector<std::string>& Args) {
    // Both streams are emptied, so each Run's output is checked on its own even when a test runs
    // several times.
    Out.str("");
    Err.str("");
    cli::TContext context{Out, Err, FakeMachineFiles(Files),
                          [this](const char* Name) -> const char* {
                            EnvironmentAsked = true;
                            const auto e = Env.find(Name);
                            return e == Env.end() ? nullptr : e->second.c_str();
                          },
                          &Interrupted,
                          [this] {
                            // Once all keys are used up, every further read reports the end of
                            // input.
                            if (Keys.empty()) return cli::kInputEnded;
                            // The cast through unsigned char returns a byte above 0x7F as 128 to
                            // 255, not as a negative number.
                            const int key = static_cast<unsigned char>(Keys.front());
                            Keys.erase(0, 1);
                            return key;
                          },
                          false};
    context.Administration = Administration;
    return cli::Run(Args, context);
  }

  // Splits standard output at newlines. A final newline adds no empty line.
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// A sample /proc/interrupts with IRQ 4 on ttyS0, IRQ 9 on acpi and IRQ 11 shared by two USB
// drivers, which the conflict cases expect.
inline const char* const kInterrupts =
    "           CPU0       CPU1       \n"
    "  0:         34          0   IO-APIC   2-edge      timer\n"
    "  1:          0          9   IO-APIC   1-edge      i8042\n"
    "  4:          0        310   IO-APIC   4-edge      ttyS0\n"
    "  9:          0          0   IO-APIC   9-fasteoi   acpi\n"
    " 11:         12          0   IO-APIC  11-fasteoi   ehci_hcd:usb1, uhci_hcd:usb2\n"
    " 14:          0          0   IO-APIC  14-edge      ata_piix\n"
    "NMI:          0          0   Non-maskable interrupts\n"
    "LOC:       4521       3987   Local timer interrupts\n";
