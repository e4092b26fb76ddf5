// The sysfs files of qemu's "pc" machine (i440FX, PIIX3) that anyone may read: the ACPI/PnP
// devices' resources and ids, and the PCI devices' regions, classes and boot_vga.
#pragma once

#include <map>
#include <string>

// Builds a new map from sysfs path to file text on each call. Each key joins a device folder to a
// file such as id, resources, class, resource or boot_vga, and a test copies the entries into its
// own files.
inline std::map<std::string, std::string> QemuPcSysfs() {
  // Both prefixes end in a slash, so each key is the prefix, the device name, a slash and the file
  // name.
  const std::string pnp = "/sys/bus/pnp/devices/", pci = "/sys/bus/pci/devices/";
  // A resource line whose start, end and flags are all zero. Each PCI resource file here has seven
  // three-field lines, and devices with fewer regions are padded with this one.
  const std::string unused = "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
  // The PnP resources hold ranges and IRQs that a card setting can meet. 00:05 has io 0x3f8-0x3ff
  // with irq 4, 00:04 has io 0x378-0x37f with irq 7, and 00:06 has irq 6. So a base of 3F8, or IRQ
  // 4, 6 or 7, finds a claim. The PCI regions of 00:01.1 and 00:03.0 add 1F0-1F7, 170-177,
  // C040-C04F and C000-C03F.
  return {
      {pnp + "00:00/id", "PNP0A03\n"},
      {pnp + "00:00/resources",
       "state = active\nio 0-0xcf7 window\nio 0xcf8-0xcff\nio 0xd00-0xffff window\nmem 0x000a0000-0x000bffff window\n"},
      {pnp + "00:01/id", "PNP0B00\n"},
      {pnp + "00:01/resources", "state = active\nio 0x70-0x77\nirq 8\n"},
      {pnp + "00:02/id", "PNP0303\n"},
      {pnp + "00:02/resources", "state = active\nio 0x60-0x60\nio 0x64-0x64\nirq 1\n"},
      {pnp + "00:03/id", "PNP0F13\n"},
      {pnp + "00:03/resources", "state = active\nirq 12\n"},
      {pnp + "00:04/id", "PNP0400\n"},
      {pnp + "00:04/resources", "state = active\nio 0x378-0x37f\nirq 7\n"},
      {pnp + "00:05/id", "PNP0501\n"},
      {pnp + "00:05/resources", "state = active\nio 0x3f8-0x3ff\nirq 4\n"},
      {pnp + "00:06/id", "PNP0700\n"},
      {pnp + "00:06/resources", "state = active\nio 0x3f2-0x3f5\nio 0x3f7-0x3f7\nirq 6\ndma 2\n"},
      {pci + "0000:00:00.0/class", "0x060000\n"},
      {pci + "0000:00:00.0/resource", unused + unused + unused + unused + unused + unused + unused},
      {pci + "0000:00:01.0/class", "0x060100\n"},
      {pci + "0000:00:01.0/resource", unused + unused + unused + unused + unused + unused + unused},
      // The kernel lists the legacy channels of an IDE controller in compatibility mode.
      {pci + "0000:00:01.1/class", "0x010180\n"},
      {pci + "0000:00:01.1/resource",
       "0x00000000000001f0 0x00000000000001f7 0x0000000000000110\n"
       "0x00000000000003f6 0x00000000000003f6 0x0000000000000110\n"
       "0x0000000000000170 0x0000000000000177 0x0000000000000110\n"
       "0x0000000000000376 0x0000000000000376 0x0000000000000110\n"
       "0x000000000000c040 0x000000000000c04f 0x0000000000040101\n" +
           unused + unused},
      {pci + "0000:00:01.3/class", "0x068000\n"},
      {pci + "0000:00:01.3/resource", unused + unused + unused + unused + unused + unused + unused},
      // The VGA decodes 3B0-3BB and 3C0-3DF without a region for them.
      {pci + "0000:00:02.0/class", "0x030000\n"},
      {pci + "0000:00:02.0/boot_vga", "1\n"},
      {pci + "0000:00:02.0/resource",
       "0x00000000fd000000 0x00000000fdffffff 0x0000000000042208\n" + unused +
           "0x00000000febf0000 0x00000000febf0fff 0x0000000000040200\n" + unused + unused + unused +
           "0x00000000000c0000 0x00000000000dffff 0x0000000000000212\n"},
      {pci + "0000:00:03.0/class", "0x020000\n"},
      {pci + "0000:00:03.0/resource",
       "0x00000000febc0000 0x00000000febdffff 0x0000000000040200\n" + unused +
           "0x000000000000c000 0x000000000000c03f 0x0000000000040101\n" + unused + unused + unused +
           "0x00000000feb80000 0x00000000febbffff 0x0000000000046200\n"},
  };
}

// /proc/interrupts of the same machine, readable by anyone.
inline constexpr const char* kQemuPcInterrupts =
    "           CPU0       \n"
    "  0:         38   IO-APIC   2-edge      timer\n"
    "  1:          9   IO-APIC   1-edge      i8042\n"
    "  4:        394   IO-APIC   4-edge      ttyS0\n"
    "  6:          3   IO-APIC   6-edge      floppy\n"
    "  8:          0   IO-APIC   8-edge      rtc0\n"
    "  9:          0   IO-APIC   9-fasteoi   acpi\n"
    " 11:        512   IO-APIC  11-fasteoi   eth0\n"
    " 12:        144   IO-APIC  12-edge      i8042\n"
    " 14:          0   IO-APIC  14-edge      ata_piix\n"
    " 15:         33   IO-APIC  15-edge      ata_piix\n"
    "NMI:          0   Non-maskable interrupts\n"
    "LOC:      80411   Local timer interrupts\n";
