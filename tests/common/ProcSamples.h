// Sample /proc files of a PC with a serial port and an IDE controller, for the tests of the
// port claims (the port helper's refusals, the command line's conflicts).
#pragma once

// /proc/ioports read with CAP_SYS_ADMIN.
inline constexpr const char* kPcIoPorts =
    "0000-0cf7 : PCI Bus 0000:00\n"
    "  0000-001f : dma1\n"
    "  0020-0021 : pic1\n"
    "  0060-0060 : keyboard\n"
    "  0064-0064 : keyboard\n"
    "  0070-0077 : rtc0\n"
    "  0170-0177 : 0000:00:01.1\n"
    "    0170-0177 : ata_piix\n"
    "  01f0-01f7 : 0000:00:01.1\n"
    "    01f0-01f7 : ata_piix\n"
    "  03c0-03df : vga+\n"
    "  03f8-03ff : serial\n"
    "0cf8-0cff : PCI conf1\n"
    "0d00-ffff : PCI Bus 0000:00\n"
    "  c000-c03f : 0000:00:03.0\n";

// The same file read by anyone else: the kernel hides every address, not the names.
inline constexpr const char* kPcIoPortsHidden =
    "0000-0000 : PCI Bus 0000:00\n"
    "  0000-0000 : dma1\n"
    "  0000-0000 : serial\n";
