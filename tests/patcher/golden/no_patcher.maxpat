{ "boxes" : [ ] }
