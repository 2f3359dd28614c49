#include "sim/ReportDescriptors.h"

namespace qova::sim {

// Short items are written as tag byte + data; comments name them the way the
// HID descriptor tool does.

const std::vector<std::uint8_t>& BootKeyboardDescriptor() {
  static const std::vector<std::uint8_t> d = {
      0x05, 0x01,        // Usage Page (Generic Desktop)
      0x09, 0x06,        // Usage (Keyboard)
      0xA1, 0x01,        // Collection (Application)
      0x05, 0x07,        //   Usage Page (Keyboard/Keypad)
      0x19, 0xE0,        //   Usage Minimum (Left Control)
      0x29, 0xE7,        //   Usage Maximum (Right GUI)
      0x15, 0x00,        //   Logical Minimum (0)
      0x25, 0x01,        //   Logical Maximum (1)
      0x75, 0x01,        //   Report Size (1)
      0x95, 0x08,        //   Report Count (8)
      0x81, 0x02,        //   Input (Data, Variable, Absolute): modifiers
      0x95, 0x01,        //   Report Count (1)
      0x75, 0x08,        //   Report Size (8)
      0x81, 0x01,        //   Input (Constant): reserved
      0x95, 0x05,        //   Report Count (5)
      0x75, 0x01,        //   Report Size (1)
      0x05, 0x08,        //   Usage Page (LEDs)
      0x19, 0x01,        //   Usage Minimum (Num Lock)
      0x29, 0x05,        //   Usage Maximum (Kana)
      0x91, 0x02,        //   Output (Data, Variable, Absolute)
      0x95, 0x01,        //   Report Count (1)
      0x75, 0x03,        //   Report Size (3)
      0x91, 0x01,        //   Output (Constant): padding
      0x95, 0x06,        //   Report Count (6)
      0x75, 0x08,        //   Report Size (8)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x05, 0x07,        //   Usage Page (Keyboard/Keypad)
      0x19, 0x00,        //   Usage Minimum (0)
      0x2A, 0xFF, 0x00,  //   Usage Maximum (255)
      0x81, 0x00,        //   Input (Data, Array, Absolute): keys
      0xC0,              // End Collection
  };
  return d;
}

const std::vector<std::uint8_t>& BootMouseDescriptor() {
  static const std::vector<std::uint8_t> d = {
      0x05, 0x01,        // Usage Page (Generic Desktop)
      0x09, 0x02,        // Usage (Mouse)
      0xA1, 0x01,        // Collection (Application)
      0x09, 0x01,        //   Usage (Pointer)
      0xA1, 0x00,        //   Collection (Physical)
      0x05, 0x09,        //     Usage Page (Button)
      0x19, 0x01,        //     Usage Minimum (1)
      0x29, 0x05,        //     Usage Maximum (5)
      0x15, 0x00,        //     Logical Minimum (0)
      0x25, 0x01,        //     Logical Maximum (1)
      0x95, 0x05,        //     Report Count (5)
      0x75, 0x01,        //     Report Size (1)
      0x81, 0x02,        //     Input (Data, Variable, Absolute): buttons
      0x95, 0x01,        //     Report Count (1)
      0x75, 0x03,        //     Report Size (3)
      0x81, 0x01,        //     Input (Constant): padding
      0x05, 0x01,        //     Usage Page (Generic Desktop)
      0x09, 0x30,        //     Usage (X)
      0x09, 0x31,        //     Usage (Y)
      0x16, 0x01, 0x80,  //     Logical Minimum (-32767)
      0x26, 0xFF, 0x7F,  //     Logical Maximum (32767)
      0x75, 0x10,        //     Report Size (16)
      0x95, 0x02,        //     Report Count (2)
      0x81, 0x06,        //     Input (Data, Variable, Relative)
      0x09, 0x38,        //     Usage (Wheel)
      0x15, 0x81,        //     Logical Minimum (-127)
      0x25, 0x7F,        //     Logical Maximum (127)
      0x75, 0x08,        //     Report Size (8)
      0x95, 0x01,        //     Report Count (1)
      0x81, 0x06,        //     Input (Data, Variable, Relative)
      0xC0,              //   End Collection
      0xC0,              // End Collection
  };
  return d;
}

const std::vector<std::uint8_t>& CommandInterfaceDescriptor() {
  static const std::vector<std::uint8_t> d = {
      // Collection 1: keys beyond the boot interface's six.
      0x05, 0x01,        // Usage Page (Generic Desktop)
      0x09, 0x06,        // Usage (Keyboard)
      0xA1, 0x01,        // Collection (Application)
      0x85, 0x01,        //   Report ID (1)
      0x05, 0x07,        //   Usage Page (Keyboard/Keypad)
      0x19, 0xE0,        //   Usage Minimum (Left Control)
      0x29, 0xE7,        //   Usage Maximum (Right GUI)
      0x15, 0x00,        //   Logical Minimum (0)
      0x25, 0x01,        //   Logical Maximum (1)
      0x75, 0x01,        //   Report Size (1)
      0x95, 0x08,        //   Report Count (8)
      0x81, 0x02,        //   Input (Data, Variable, Absolute)
      0x95, 0x0E,        //   Report Count (14)
      0x75, 0x08,        //   Report Size (8)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x19, 0x00,        //   Usage Minimum (0)
      0x2A, 0xFF, 0x00,  //   Usage Maximum (255)
      0x81, 0x00,        //   Input (Data, Array, Absolute)
      0xC0,              // End Collection
      // Collection 2: power, sleep, wake up.
      0x05, 0x01,        // Usage Page (Generic Desktop)
      0x09, 0x80,        // Usage (System Control)
      0xA1, 0x01,        // Collection (Application)
      0x85, 0x02,        //   Report ID (2)
      0x19, 0x81,        //   Usage Minimum (System Power Down)
      0x29, 0x83,        //   Usage Maximum (System Wake Up)
      0x15, 0x00,        //   Logical Minimum (0)
      0x25, 0x01,        //   Logical Maximum (1)
      0x75, 0x01,        //   Report Size (1)
      0x95, 0x03,        //   Report Count (3)
      0x81, 0x02,        //   Input (Data, Variable, Absolute)
      0x95, 0x05,        //   Report Count (5)
      0x81, 0x01,        //   Input (Constant): padding
      0xC0,              // End Collection
      // Collection 3: media keys and the device's own codes (sync requests,
      // profile changes, key events), one 16-bit usage a report.
      0x05, 0x0C,                    // Usage Page (Consumer)
      0x09, 0x01,                    // Usage (Consumer Control)
      0xA1, 0x01,                    // Collection (Application)
      0x85, 0x03,                    //   Report ID (3)
      0x15, 0x00,                    //   Logical Minimum (0)
      0x27, 0xFF, 0xFF, 0x00, 0x00,  //   Logical Maximum (65535)
      0x19, 0x00,                    //   Usage Minimum (0)
      0x2A, 0xFF, 0xFF,              //   Usage Maximum (65535)
      0x75, 0x10,                    //   Report Size (16)
      0x95, 0x01,                    //   Report Count (1)
      0x81, 0x00,                    //   Input (Data, Array, Absolute)
      0xC0,                          // End Collection
      // Collection 4: the command reports.
      0x06, 0x1C, 0xFF,  // Usage Page (Vendor 0xFF1C)
      0x09, 0x92,        // Usage (0x92)
      0xA1, 0x01,        // Collection (Application)
      0x85, 0x04,        //   Report ID (4)
      0x15, 0x00,        //   Logical Minimum (0)
      0x26, 0xFF, 0x00,  //   Logical Maximum (255)
      0x75, 0x08,        //   Report Size (8)
      0x95, 0x3F,        //   Report Count (63)
      0x09, 0x01,        //   Usage (1)
      0x81, 0x02,        //   Input (Data, Variable, Absolute): answers
      0x09, 0x02,        //   Usage (2)
      0x91, 0x02,        //   Output (Data, Variable, Absolute): requests
      0xC0,              // End Collection
  };
  return d;
}

const std::vector<std::uint8_t>& HeadsetDescriptor() {
  static const std::vector<std::uint8_t> d = {
      0x05, 0x0C,                    // Usage Page (Consumer)
      0x09, 0x01,                    // Usage (Consumer Control)
      0xA1, 0x01,                    // Collection (Application)
      0x85, 0x01,                    //   Report ID (1): volume keys and the device's codes
      0x15, 0x00,                    //   Logical Minimum (0)
      0x27, 0xFF, 0xFF, 0x00, 0x00,  //   Logical Maximum (65535)
      0x19, 0x00,                    //   Usage Minimum (0)
      0x2A, 0xFF, 0xFF,              //   Usage Maximum (65535)
      0x75, 0x10,                    //   Report Size (16)
      0x95, 0x01,                    //   Report Count (1)
      0x81, 0x00,                    //   Input (Data, Array, Absolute)
      0x85, 0x04,                    //   Report ID (4): the command reports
      0x06, 0x1C, 0xFF,              //   Usage Page (Vendor 0xFF1C)
      0x09, 0x92,                    //   Usage (0x92)
      0xA1, 0x02,                    //   Collection (Logical)
      0x15, 0x00,                    //     Logical Minimum (0)
      0x26, 0xFF, 0x00,              //     Logical Maximum (255)
      0x75, 0x08,                    //     Report Size (8)
      0x95, 0x3F,                    //     Report Count (63)
      0x09, 0x01,                    //     Usage (1)
      0x81, 0x02,                    //     Input (Data, Variable, Absolute)
      0x09, 0x02,                    //     Usage (2)
      0x91, 0x02,                    //     Output (Data, Variable, Absolute)
      0xC0,                          //   End Collection
      0x85, 0xFF,                    //   Report ID (255): the LED frame
      0x09, 0x03,                    //   Usage (3)
      0x95, 0x10,                    //   Report Count (16)
      0x91, 0x02,                    //   Output (Data, Variable, Absolute)
      0xC0,                          // End Collection
  };
  return d;
}

}  // namespace qova::sim
