// Notifications that several parts of the plug-in need: the host keeps one callback per
// number, the plug-in hands each event to every part that asked for it.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/messages/notifications.h"
#include "session/session.h"
#include "support/test_support.h"

namespace {

std::vector<std::pair<char, void*>>& heard() {
  static std::vector<std::pair<char, void*>> h;
  return h;
}

ProError first(void* model) {
  heard().emplace_back('a', model);
  return PRO_TK_NO_ERROR;
}
ProError second(void* model) {
  heard().emplace_back('b', model);
  return PRO_TK_ABORT;
}
ProFunction fn(ProError (*f)(void*)) {
  return reinterpret_cast<ProFunction>(reinterpret_cast<void (*)()>(f));
}
// Takes itself away while the event is delivered, as the window chain does.
ProError leaving(void* model) {
  heard().emplace_back('l', model);
  zam::removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&leaving));
  zam::removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second));
  return PRO_TK_NO_ERROR;
}

class NotificationsTest : public zamtest::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    heard().clear();
  }
  int fire(void* model) {
    return host::fireModelNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE,
                                       static_cast<host::Model*>(model));
  }
  bool hostHasIt() const { return host::session().notifications.count(PRO_NOTIFY_BEFORE_MODEL_ERASE) > 0; }
  int model_ = 0;
};

TEST_F(NotificationsTest, EveryPartHearsTheEventAndRemovesOnlyItsOwn) {
  zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first));
  zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second));
  zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first));
  // Both in the order they were added, once each, with the event's argument; the first
  // answer other than 0 is the host's.
  EXPECT_EQ(fire(&model_), PRO_TK_ABORT);
  EXPECT_EQ(heard(), (std::vector<std::pair<char, void*>>{{'a', &model_}, {'b', &model_}}));

  heard().clear();
  zam::removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first));
  EXPECT_TRUE(hostHasIt());
  EXPECT_EQ(fire(&model_), PRO_TK_ABORT);
  EXPECT_EQ(heard(), (std::vector<std::pair<char, void*>>{{'b', &model_}}));
  EXPECT_FALSE(zam::hasNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first)));

  // The last one taken away takes the host's away.
  zam::removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second));
  EXPECT_FALSE(hostHasIt());
}

TEST_F(NotificationsTest, ACallbackThatLeavesDuringTheEventEndsItsDelivery) {
  zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&leaving));
  zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second));
  EXPECT_EQ(fire(&model_), PRO_TK_NO_ERROR);
  // The second was taken away before its turn: it hears nothing.
  EXPECT_EQ(heard(), (std::vector<std::pair<char, void*>>{{'l', &model_}}));
  EXPECT_FALSE(hostHasIt());
}

TEST_F(NotificationsTest, ANumberTheHostRefusesKeepsNoNewCallback) {
  // Refused for the first callback: nothing is kept, the host has nothing set.
  host::injectFailure("ProNotificationSet", PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first)));
  EXPECT_FALSE(zam::hasNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first)));
  EXPECT_FALSE(hostHasIt());

  // Refused for a second one: the first is still set and heard, the second is not kept.
  EXPECT_TRUE(zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first)));
  host::injectFailure("ProNotificationSet", PRO_TK_GENERAL_ERROR);
  EXPECT_FALSE(zam::addNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second)));
  EXPECT_FALSE(zam::hasNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&second)));
  EXPECT_EQ(fire(&model_), PRO_TK_NO_ERROR);
  EXPECT_EQ(heard(), (std::vector<std::pair<char, void*>>{{'a', &model_}}));
  zam::removeNotification(PRO_NOTIFY_BEFORE_MODEL_ERASE, fn(&first));
  EXPECT_FALSE(hostHasIt());
}

}  // namespace
