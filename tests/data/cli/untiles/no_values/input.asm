  .db ; nothing
