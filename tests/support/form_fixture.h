#pragma once

// A Form1 over fakes, as each native test of the program needs it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Form1.h"
#include "fakes.h"

namespace fakes {

class FormFixture : public ::testing::Test {
 protected:
  FormFixture() {
    library.files = &files;
    surface.files = &files;
  }

  // The fakes as new, the library reading the same files, for the next
  // case of a table.
  void FreshFakes() {
    files = {};
    messages = {};
    host = {};
    library = {};
    library.files = &files;
  }

  // Makes the window; start-up is left to the test.
  app::Form1& MakeForm(const std::wstring& commandLine = L"") {
    environment.commandLine = commandLine;
    form = std::make_unique<app::Form1>(
        app::Services{registry, messages, files, library, gdi, environment, host, folders});
    form->Picture1.SetSurface(&surface);
    return *form;
  }

  // Runs start-up; true when it ended the program.
  bool Load() {
    try {
      form->Form_Load();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }

  template <typename F>
  bool Ends(F&& action) {
    try {
      action();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }

  std::optional<std::string> Setting(const std::string& name) const {
    return registry.Text("HKCU\\Software\\jex\\dodozuzado", name);
  }
  void StoreSetting(const std::string& name, const std::string& text) {
    registry.Put("HKCU\\Software\\jex\\dodozuzado", name, text);
  }

  FakeRegistry registry;
  FakeMessages messages;
  FakeFiles files;
  FakeLibrary library;
  FakeGdi gdi;
  FakeEnvironment environment;
  FakeHost host;
  FakeFolders folders;
  FakeSurface surface;
  std::unique_ptr<app::Form1> form;
};

}  // namespace fakes
