// The model action listener of the after-open trigger: notices that models were
// retrieved and starts the trigger once, when the next model is about to be displayed.
#pragma once

#include "object/listener.h"

namespace zam {

class modelactionlistener : public pfcModelActionListener {
 public:
  void OnAfterModelRetrieve(const pfcModel_ptr& model) override;
  void OnAfterModelRetrieveAll(const pfcModelDescriptor_ptr& descriptor) override;
  void OnBeforeModelDisplay(const pfcModel_ptr& model) override;

 private:
  bool retrieveAll_ = false;
  pfcModelDescriptor_ptr remembered_;
};

}  // namespace zam
