#include "platform/destroy_request.h"

#include <gtest/gtest.h>

using platform::DestroyRequest;

TEST(DestroyRequest, RequestIsCarriedOutOnce) {
  DestroyRequest destroy;
  EXPECT_TRUE(destroy.request());   // post the message
  EXPECT_FALSE(destroy.request());  // pending: nothing more
  EXPECT_TRUE(destroy.deliver());
  EXPECT_TRUE(destroy.begin());
  EXPECT_FALSE(destroy.request());  // being destroyed: nothing
  EXPECT_FALSE(destroy.deliver());
  EXPECT_FALSE(destroy.begin());
  destroy.finish();
  EXPECT_FALSE(destroy.request());
  EXPECT_FALSE(destroy.begin());
}

TEST(DestroyRequest, CloseWhilePendingClearsTheMark) {
  DestroyRequest destroy;
  EXPECT_TRUE(destroy.request());
  EXPECT_TRUE(destroy.begin());     // a close request destroys at once
  EXPECT_FALSE(destroy.deliver());  // the posted message then finds no mark
  EXPECT_FALSE(destroy.pending());
}

TEST(DestroyRequest, MessageWithoutRequestDoesNothing) {
  DestroyRequest destroy;
  EXPECT_FALSE(destroy.deliver());
  EXPECT_EQ(destroy.state(), DestroyRequest::State::Alive);
}
